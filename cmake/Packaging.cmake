# The Debian packages: torv with both programs, and python3-torv with the
# Python package when it is built; cpack -G DEB in the build folder. Their
# dependencies on shared libraries are worked out by dpkg-shlibdeps.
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
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_SUGGESTS "bash-completion")
# After the summary, the long description, a line each; CPack indents it.
set(CPACK_PACKAGE_DESCRIPTION
    "TORV builds, for every row of a numeric table whose target variable has\n\
a value, one conjunction of interval conditions that no other row meets,\n\
ranks these terms by the rows they cover and reduces them to a small\n\
cover. It comes as a batch command, torv, and a window, torv-gui.")

# Every install rule but the Python package's is the package torv.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME torv)
# A package's long description follows the one summary of all of them.
set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
if(TORV_BUILD_PYTHON)
  set(CPACK_COMPONENTS_ALL Unspecified python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-torv)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  # The module is built for this minor version of Python only.
  math(EXPR torv_next_minor "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${torv_next_minor}), python3-numpy, python3-pandas, python3-sklearn")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
      ${PROJECT_SOURCE_DIR}/res/python3-torv/postinst ${PROJECT_SOURCE_DIR}/res/python3-torv/prerm)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION
      "The Python package torv, a scikit-learn estimator over the same core:\n\
TorvClassifier predicts classes from one TORV model per class, with the\n\
means of the batch command; TorvModel is the exact model of one target\n\
value, with its terms as a data frame and its model file.")
else()
  set(CPACK_COMPONENTS_ALL Unspecified)
endif()

include(CPack)
