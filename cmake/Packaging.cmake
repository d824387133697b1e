# The Debian packages: cpack -G DEB in the build folder makes one package per
# install component, each with its copyright and changelog. A package is one
# torv_debian_package() below and the COMPONENT of the files it holds.
# Their dependencies on shared libraries are worked out by dpkg-shlibdeps.
set(TORV_PACKAGE_CONTACT "TORV developers <torv@example.org>" CACHE STRING "Maintainer of the Debian packages")

set(CPACK_PACKAGE_NAME torv)
# The whole version, as the programs print it and the changelog names it.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TORV_PACKAGE_CONTACT})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# The changelog, compressed without a time stamp as Debian keeps it. Every
# file of the packages takes the time of its latest entry (or
# SOURCE_DATE_EPOCH), so that the same sources make the same packages.
set(TORV_CHANGELOG ${PROJECT_SOURCE_DIR}/res/debian/changelog)
find_program(TORV_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/debian
  COMMAND ${TORV_GZIP} -9nc ${TORV_CHANGELOG} > ${PROJECT_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${TORV_CHANGELOG}
  COMMENT "Changelog of the packages")
add_custom_target(torv_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TORV_CHANGELOG})
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(CPACK_TORV_FILE_TIME $ENV{SOURCE_DATE_EPOCH})
else()
  find_program(TORV_DPKG_PARSECHANGELOG dpkg-parsechangelog)
  if(TORV_DPKG_PARSECHANGELOG)
    execute_process(COMMAND ${TORV_DPKG_PARSECHANGELOG} -l ${TORV_CHANGELOG} -S Timestamp
                    OUTPUT_VARIABLE CPACK_TORV_FILE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageFileTimes.cmake)

# torv_debian_package(COMPONENT c NAME package SUMMARY text DESCRIPTION text
#                     [SECTION s] [DEPENDS text] [SUGGESTS text])
# The package of component c. SUMMARY says what the program does (Debian's
# tools object to one that starts with the package's name); DESCRIPTION is
# its long description, paragraphs parted by empty lines.
macro(torv_debian_package)
  cmake_parse_arguments(pkg "" "COMPONENT;NAME;SUMMARY;DESCRIPTION;SECTION;DEPENDS;SUGGESTS" "" ${ARGN})
  string(TOUPPER ${pkg_COMPONENT} pkg_upper)
  list(APPEND CPACK_COMPONENTS_ALL ${pkg_COMPONENT})
  set(CPACK_DEBIAN_${pkg_upper}_PACKAGE_NAME ${pkg_NAME})
  set(CPACK_DEBIAN_${pkg_upper}_DESCRIPTION "${pkg_SUMMARY}\n${pkg_DESCRIPTION}")
  if(pkg_SECTION)
    set(CPACK_DEBIAN_${pkg_upper}_PACKAGE_SECTION ${pkg_SECTION})
  else()
    set(CPACK_DEBIAN_${pkg_upper}_PACKAGE_SECTION science)
  endif()
  set(CPACK_DEBIAN_${pkg_upper}_PACKAGE_DEPENDS "${pkg_DEPENDS}")
  set(CPACK_DEBIAN_${pkg_upper}_PACKAGE_SUGGESTS "${pkg_SUGGESTS}")
  install(FILES ${PROJECT_SOURCE_DIR}/res/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${pkg_NAME} COMPONENT ${pkg_COMPONENT})
endmacro()

set(torv_what_it_does
    "For every row of a numeric table whose target column has a given value,\n\
it builds one conjunction of interval conditions (a term) that no other\n\
row meets, ranks the terms by the rows they cover and reduces them to a\n\
small cover. The model is written as readable text and as JSON, and can be\n\
evaluated on another table or by cross-validation.")

torv_debian_package(COMPONENT cli NAME torv
  SUMMARY "build interval-condition models of numeric tables (command line)"
  DESCRIPTION "${torv_what_it_does}\n\nThis package holds the batch command torv, its manual page, its bash and\n\
zsh completion, and the example tables of its documentation. It needs no\n\
graphical toolkit: the window is in torv-gui."
  SUGGESTS "bash-completion")
if(TARGET torv-gui)
  torv_debian_package(COMPONENT gui NAME torv-gui
    SUMMARY "build interval-condition models of numeric tables (desktop window)"
    DESCRIPTION "${torv_what_it_does}\n\nThis package holds the window torv-gui, its manual page, desktop entry,\n\
icons and AppStream metadata. It depends on torv, whose documentation\n\
holds the example tables."
    DEPENDS "torv (= ${PROJECT_VERSION})"
    SUGGESTS "qt6-translations-l10n")
endif()
if(TARGET torv_python)
  # The module is built for this minor version of Python only.
  math(EXPR torv_next_minor "${Python3_VERSION_MINOR} + 1")
  torv_debian_package(COMPONENT python NAME python3-torv
    SUMMARY "build interval-condition models of numeric tables (Python 3)"
    DESCRIPTION "${torv_what_it_does}\n\nThis package holds the Python package torv: TorvClassifier, a scikit-learn\n\
estimator of one model per class with the means of the batch command, and\n\
TorvModel, the exact model of one target value with its terms as a data\n\
frame and its model file, over the same core as torv."
    SECTION python
    DEPENDS "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${torv_next_minor}), python3-numpy, python3-pandas, python3-sklearn")
  # Byte-compiled on installation and cleaned on removal, as Debian's own
  # Python packages are.
  set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
      ${PROJECT_SOURCE_DIR}/res/debian/python3-torv/postinst ${PROJECT_SOURCE_DIR}/res/debian/python3-torv/prerm)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
