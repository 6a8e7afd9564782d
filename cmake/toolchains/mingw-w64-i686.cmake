# Cross build for 32-bit Windows (x86) with Debian's MinGW-w64.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VEXLO_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
