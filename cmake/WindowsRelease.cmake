# What a Windows build delivers: the two programs at the top of the build
# directory, and the release archive vexlo-VERSION-windows-ARCH.zip (cpack in
# the build directory), one folder holding the programs, the terms of
# distribution that the About box points to and a short README, the texts
# with the platform's line ends.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(VEXLO_WINDOWS_ARCH x64)
else()
    set(VEXLO_WINDOWS_ARCH x86)
endif()

set(package_texts ${CMAKE_BINARY_DIR}/package)
configure_file(${PROJECT_SOURCE_DIR}/LICENCE.txt ${package_texts}/LICENCE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/docs/README-windows.txt ${package_texts}/README.txt @ONLY NEWLINE_STYLE CRLF)

set_target_properties(vexlo vexlo-solve PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
install(TARGETS vexlo vexlo-solve RUNTIME DESTINATION .)
install(FILES ${package_texts}/LICENCE.txt ${package_texts}/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vexlo)
set(CPACK_PACKAGE_VENDOR "Tarvix Labs")
set(CPACK_PACKAGE_FILE_NAME vexlo-${PROJECT_VERSION}-windows-${VEXLO_WINDOWS_ARCH})
set(CPACK_STRIP_FILES ON)
include(CPack)
