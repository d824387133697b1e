# TORV_DPKG_BUILDFLAGS: compile and link with the hardening flags Debian
# builds its packages with (fortified functions, stack protector,
# relocations read-only and bound at start), as dpkg-buildflags gives them.
# All of them, as DEB_BUILD_MAINT_OPTIONS=hardening=+all asks (unless it is
# set already); the optimisation and debug flags stay those of the build type.
option(TORV_DPKG_BUILDFLAGS "Compile and link with the flags of dpkg-buildflags" OFF)
if(NOT TORV_DPKG_BUILDFLAGS)
  return()
endif()
find_program(TORV_DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags REQUIRED)
set(maint_options hardening=+all)
if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
  set(maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${maint_options}"
                          ${TORV_DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(O.*|g)$")
  set(dpkg_${kind} ${flags})
endforeach()
# On the options every target of the project takes, as its warnings.
target_compile_options(torv_options INTERFACE ${dpkg_CPPFLAGS} ${dpkg_CXXFLAGS})
target_link_options(torv_options INTERFACE ${dpkg_LDFLAGS})
