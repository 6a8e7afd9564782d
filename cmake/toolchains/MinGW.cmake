# Shared part of the MinGW-w64 cross toolchains: the including file sets
# VEXLO_MINGW_TRIPLET and CMAKE_SYSTEM_PROCESSOR first. The -posix compilers
# are the ones whose C++ library has std::thread.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${VEXLO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEXLO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VEXLO_MINGW_TRIPLET}-windres)

# Headers and libraries come from the toolchain only; programs run during
# the build (the icon tool) are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${VEXLO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread go into each program, so that the .exe
# alone runs on a plain system: it then imports from system DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
