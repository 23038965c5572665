# cmake --install and the Debian package. The programs go where programs that another program
# starts belong (libexec/tavorilo), with the stand-in directory-tree program beside them, where
# TAVOEDIT looks for it; tavo and tavotool go in bin, the shipped data files in share/tavorilo.
# Targets that other parts of the tree may not have yet are picked up once they exist.
set(TAVO_PACKAGE tavorilo-modules)
set(TAVO_INSTALL_PROGRAMS ${CMAKE_INSTALL_LIBEXECDIR}/tavorilo)
set(TAVO_INSTALL_SHARED ${CMAKE_INSTALL_DATADIR}/tavorilo)

install(TARGETS TAVOPHON TAVOEDIT KASSARIO TAVOCALE RUNTIME DESTINATION ${TAVO_INSTALL_PROGRAMS})
foreach(tree tavotree TAVOTREE)
  if(TARGET ${tree})
    install(TARGETS ${tree} RUNTIME DESTINATION ${TAVO_INSTALL_PROGRAMS})
  endif()
endforeach()
install(TARGETS tavo_installed RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tavotool)
  install(TARGETS tavotool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The checkbook's default category list, copied into a new data directory by tavo; the build
# tree's tavo finds it at the same place relative to itself.
set(category_list ${PROJECT_SOURCE_DIR}/checkbook/CATEGORY.IFO)
if(EXISTS ${category_list})
  configure_file(${category_list} ${CMAKE_BINARY_DIR}/share/tavorilo/CATEGORY.IFO COPYONLY)
  install(FILES ${category_list} DESTINATION ${TAVO_INSTALL_SHARED})
endif()
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${TAVO_PACKAGE})

# ---- The Debian package: cpack -G DEB in the build directory ----------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TAVO_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "tavorilo modules developers <tavorilo-modules@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "phone book, menu page editor, checkbook and calendar of the tavorilo menu shell")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Four full-screen text programs for the tavorilo menu shell, designed for a DOS PC and run\n"
    "over a small emulated PC in any terminal: a phone book and modem dialer (with a software\n"
    "modem for softphones), a menu page editor, a checkbook register and a calendar note pad.\n"
    "Start them with tavo.")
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
