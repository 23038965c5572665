# SPDX-License-Identifier: MIT
# cmake --install and the Debian package. The programs go where programs that another program
# starts belong (libexec/tavorilo), with the stand-in directory-tree program beside them, where
# TAVOEDIT looks for it; tavo and tavotool go in bin, the shipped data files in share/tavorilo.
set(TAVO_PACKAGE tavorilo-modules)
set(TAVO_INSTALL_PROGRAMS ${CMAKE_INSTALL_LIBEXECDIR}/tavorilo)
set(TAVO_INSTALL_SHARED ${CMAKE_INSTALL_DATADIR}/tavorilo)

# Each program is installed with its path noted, for the strip at the end.
set(TAVO_INSTALLED_PROGRAMS)
function(tavo_install_program target destination)
  install(TARGETS ${target} RUNTIME DESTINATION ${destination})
  set(TAVO_INSTALLED_PROGRAMS ${TAVO_INSTALLED_PROGRAMS} ${destination}/$<TARGET_FILE_NAME:${target}>
      PARENT_SCOPE)
endfunction()
foreach(program TAVOPHON TAVOEDIT KASSARIO TAVOCALE tavotree)
  tavo_install_program(${program} ${TAVO_INSTALL_PROGRAMS})
endforeach()
tavo_install_program(tavo_installed ${CMAKE_INSTALL_BINDIR})
tavo_install_program(tavotool ${CMAKE_INSTALL_BINDIR})

# The checkbook's default category list, copied into a new data directory by tavo; the build
# tree's tavo finds it at the same place relative to itself.
set(category_list ${PROJECT_SOURCE_DIR}/checkbook/CATEGORY.IFO)
if(EXISTS ${category_list})
  configure_file(${category_list} ${CMAKE_BINARY_DIR}/share/tavorilo/CATEGORY.IFO COPYONLY)
  install(FILES ${category_list} DESTINATION ${TAVO_INSTALL_SHARED})
endif()
set(TAVO_INSTALL_DOC ${CMAKE_INSTALL_DATADIR}/doc/${TAVO_PACKAGE})
install(FILES README.md DESTINATION ${TAVO_INSTALL_DOC})

# The copyright file in Debian's machine-readable format, its licence text taken from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${licence}")
set(TAVO_COPYRIGHT ${CMAKE_MATCH_1})
string(REGEX REPLACE "^.*Copyright[^\n]*\n\n" "" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " TAVO_LICENSE_TEXT " ${licence}")
configure_file(cmake/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${TAVO_INSTALL_DOC})

# The changelog, compressed as Debian installs it (-n: no name or time stamp in the gzip header).
find_program(GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/changelog ${CMAKE_BINARY_DIR}/changelog
  COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/changelog
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${TAVO_INSTALL_DOC})
install(FILES completion/tavo completion/tavotool
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES cmake/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ${TAVO_PACKAGE})

# A stripped install (the package's) drops the compiler's notes too, as Debian's strip does.
install(CODE "set(programs \"${TAVO_INSTALLED_PROGRAMS}\")\nset(strip \"${CMAKE_STRIP}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program IN LISTS programs)
      execute_process(COMMAND "${strip}" --remove-section=.comment --remove-section=.note
                              "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${program}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
]])

# ---- The Debian package: cpack -G DEB in the build directory ----------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TAVO_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TAVO_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "phone book, menu page editor, checkbook and calendar of the tavorilo menu shell")
# One string: quoted pieces side by side would make a list, joined with ';'. Lines up to 80.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Four full-screen text programs for the tavorilo menu shell, designed for a
DOS PC and run over a small emulated PC in any terminal: a phone book and
modem dialer (with a software modem for softphones), a menu page editor, a
checkbook register and a calendar note pad. Start them with tavo; tavotool
moves their data to and from vCard, CSV, QIF, ledger and iCalendar files.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Linked libraries (ncursesw, inih, ...) are found by dpkg-shlibdeps; a library
# loaded with dlopen is invisible to it and is listed here by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(TAVO_DLOPEN_DEPENDS "libcups2, libical3")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${TAVO_DLOPEN_DEPENDS}")
set(CPACK_STRIP_FILES ON)
include(CPack)
