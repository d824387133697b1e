# The Debian package of both programs: cpack -G DEB in the build folder.
# Its dependencies on shared libraries are worked out by dpkg-shlibdeps.
set(TORV_PACKAGE_CONTACT "TORV developers <torv@example.org>" CACHE STRING "Maintainer of the Debian package")

set(CPACK_PACKAGE_NAME torv)
# The whole version, as the programs print it.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TORV_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TORV model of a numeric data table")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
# After the summary, the long description, a line each; CPack indents it.
set(CPACK_PACKAGE_DESCRIPTION
    "TORV builds, for every row of a numeric table whose target variable has\n\
a value, one conjunction of interval conditions that no other row meets,\n\
ranks these terms by the rows they cover and reduces them to a small\n\
cover. It comes as a batch command, torv, and a window, torv-gui.")

include(CPack)
