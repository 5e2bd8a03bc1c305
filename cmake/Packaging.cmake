# Installation and packages: the two programs and their manual pages, as a
# .deb and a .tar.gz (cpack in the build folder).
include(GNUInstallDirs)

install(TARGETS ecf-console ecf-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(page ecf-console.1 ecf-sim.1)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page} ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGE_NAME ecf-console)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ecf-console developers <ecf-console@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Text console that drives Brazilian fiscal printers over RS-232, with a printer simulator")
set(CPACK_PACKAGE_DESCRIPTION
    "A full-screen terminal console from whose menus every command of a fiscal printer's serial protocol is sent, with the status bytes and return codes decoded; it reads registers and fiscal memory. ecf-sim simulates the printer on a pseudo-terminal.")
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library packages the programs were linked against (libncursesw,
# libstdc++ ...), found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
