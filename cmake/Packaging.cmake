# Installation and packages: the two programs and their manual pages, as a
# .deb and a .tar.gz (cpack in the build folder).
include(GNUInstallDirs)

install(TARGETS ecf-console ecf-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual pages go out compressed, as Debian's policy wants them (gzip -n:
# no name or time stamp inside, so the package is the same at every build).
# Their version is written in the pages themselves; a test keeps it equal
# to the project's.
find_program(ECF_GZIP gzip REQUIRED)
set(ECF_MAN_PAGES "")
foreach(page ecf-console.1 ecf-sim.1)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${ECF_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/man/${page} > ${PROJECT_BINARY_DIR}/man/${page}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND ECF_MAN_PAGES ${PROJECT_BINARY_DIR}/man/${page}.gz)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${ECF_MAN_PAGES})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/FITA.INI DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGE_NAME ecf-console)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The ecf-console project <maintainers@ecf-console.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The ecf-console project <maintainers@ecf-console.invalid>")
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
