# What `cmake --install` puts under the prefix on Linux: the two programs,
# the command-line solver's manual page, a desktop entry, the program's icon in the desktop's icon theme (drawn at
# build time from the same text as icon 1) and the terms of distribution
# the About box points to. `cpack -G DEB` in the build directory makes a
# Debian package of the same files for /usr.
include(GNUInstallDirs)

install(TARGETS vexlo vexlo-solve RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/apps/vexlo-solve/vexlo-solve.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/resources/vexlo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/LICENCE.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vexlo)

set(theme_icons)
foreach(size 16 32 64)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}/vexlo.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
        COMMAND ${VEXLO_ICONGEN} ${PROJECT_SOURCE_DIR}/resources/icons/vexlo.txt ${png} ${size}
        DEPENDS ${VEXLO_ICONGEN} ${PROJECT_SOURCE_DIR}/resources/icons/vexlo.txt
        COMMENT "Drawing the ${size}-pixel theme icon"
        VERBATIM)
    list(APPEND theme_icons ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(vexlo_theme_icons ALL DEPENDS ${theme_icons})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexlo)
set(CPACK_PACKAGE_VENDOR "Tarvix Labs")
set(CPACK_PACKAGE_CONTACT "Tarvix Labs <support@tarvix.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tarvix Number Solver: finds every way to reach a target from six numbers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries come from dpkg-shlibdeps; the dialogs' font is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
