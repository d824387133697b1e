# Installs the build into PREFIX, as cmake --install and the package do, and
# checks what the system takes from it: both programs print the version, the
# man pages follow --help, the completion is where bash-completion looks,
# and the desktop entry opens files and finds its icon.
# With PYTHON, the Python package is where Debian's Python finds it and
# imports from there alone.
# -D: BUILD_DIR, PREFIX, VERSION, WITH_GUI, DESKTOP_FILE_VALIDATE, PYTHON
cmake_minimum_required(VERSION 3.25)

function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "${text}")
endfunction()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  fail("cmake --install failed")
endif()

set(programs torv)
if(WITH_GUI)
  list(APPEND programs torv-gui)
endif()
foreach(program IN LISTS programs)
  foreach(file bin/${program} share/man/man1/${program}.1.gz)
    if(NOT EXISTS ${PREFIX}/${file})
      fail("not installed: ${file}")
    endif()
  endforeach()
  # Without a display: --version and --help only print.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                          ${PREFIX}/bin/${program} --version
                  OUTPUT_VARIABLE version RESULT_VARIABLE failed)
  if(failed OR NOT version STREQUAL "${program} ${VERSION}\n")
    fail("${program} --version gave \"${version}\" (${failed}), expected \"${program} ${VERSION}\"")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                          ${PREFIX}/bin/${program} --help
                  OUTPUT_VARIABLE help RESULT_VARIABLE failed)
  execute_process(COMMAND gzip -dc ${PREFIX}/share/man/man1/${program}.1.gz OUTPUT_VARIABLE page)
  if(failed OR NOT page MATCHES "\n\\.TH [^\n]*\"${program} ${VERSION}\"")
    fail("${program}: --help failed (${failed}), or the man page does not name version ${VERSION}")
  endif()
  # Every option that starts a line of the help text is in the page, as
  # groff writes it.
  string(REGEX MATCHALL "\n +(-[a-zA-Z], ?)?--[a-z][-a-z]*" starts "${help}")
  set(options)
  foreach(start IN LISTS starts)
    string(REGEX REPLACE ".*(--[a-z][-a-z]*)$" "\\1" option "${start}")
    list(APPEND options ${option})
  endforeach()
  if(NOT options)
    fail("${program} --help lists no options")
  endif()
  list(REMOVE_DUPLICATES options)
  if(program STREQUAL "torv")
    set(torv_options ${options})
  endif()
  foreach(option IN LISTS options)
    string(REPLACE "-" "\\-" written "${option}")
    string(FIND "${page}" "\\fB${written}\\fR" at)
    if(at EQUAL -1)
      fail("the man page of ${program} lacks ${option} of its --help")
    endif()
  endforeach()
endforeach()

if(NOT EXISTS ${PREFIX}/share/bash-completion/completions/torv)
  fail("not installed: share/bash-completion/completions/torv")
endif()
# The completion offers every option of torv's --help.
file(READ ${PREFIX}/share/bash-completion/completions/torv completion)
foreach(option IN LISTS torv_options)
  string(FIND "${completion}" "\n${option} " at)
  if(at EQUAL -1)
    fail("the bash completion lacks ${option} of torv --help")
  endif()
endforeach()

if(PYTHON)
  set(site ${PREFIX}/lib/python3/dist-packages)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${site} ${PYTHON} -I -c
                          "import sys; sys.path.insert(0, '${site}'); import torv; print(torv.__file__, torv.__version__)"
                  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE failed)
  if(failed OR NOT said STREQUAL "${site}/torv/__init__.py ${VERSION}\n")
    fail("the installed Python package does not import from ${site}: ${said}")
  endif()
endif()

if(NOT WITH_GUI)
  return()
endif()
set(entry ${PREFIX}/share/applications/torv-gui.desktop)
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${entry} OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE failed)
if(failed OR NOT said STREQUAL "")
  fail("desktop-file-validate: ${said}")
endif()
file(READ ${entry} lines)
foreach(line "Exec=torv-gui %f" "MimeType=text/plain;text/csv;text/tab-separated-values;" "Icon=torv-gui")
  string(FIND "\n${lines}" "\n${line}\n" at)
  if(at EQUAL -1)
    fail("the desktop entry lacks the line ${line}")
  endif()
endforeach()
# The icon named is in the theme's folder of its own size.
set(icon ${PREFIX}/share/icons/hicolor/64x64/apps/torv-gui.png)
if(NOT EXISTS ${icon})
  fail("not installed: the icon share/icons/hicolor/64x64/apps/torv-gui.png")
endif()
file(READ ${icon} signature LIMIT 8 HEX)
file(READ ${icon} size OFFSET 16 LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "0000004000000040")
  fail("the icon is not a 64 x 64 PNG image (${signature}, ${size})")
endif()
