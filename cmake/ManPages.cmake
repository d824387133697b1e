# Man pages made by help2man from each program's --help and --version, so
# that they follow the help text as it grows.
option(TORV_MAN_PAGES "Make and install the man pages (needs help2man)" ON)
if(NOT TORV_MAN_PAGES)
  return()
endif()
find_program(TORV_HELP2MAN help2man)
if(NOT TORV_HELP2MAN)
  message(FATAL_ERROR "help2man makes the man pages: install it (tools/install-deps.sh does) or configure with -DTORV_MAN_PAGES=OFF")
endif()
find_program(TORV_GZIP gzip REQUIRED)

# torv_man_page(target summary component): section 1 page of target, in the
# package of component, compressed as Debian keeps man pages. res/<target>.h2m adds the sections --help has not.
function(torv_man_page target summary component)
  set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
  set(include ${PROJECT_SOURCE_DIR}/res/${target}.h2m)
  # The window's program answers --help without a display; offscreen keeps
  # it so should that change.
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${TORV_HELP2MAN} --no-info --name=${summary} --include=${include} --output=${page} $<TARGET_FILE:${target}>
    COMMAND ${TORV_GZIP} -9nf ${page}
    DEPENDS ${target} ${include}
    COMMENT "Man page ${target}(1)"
    VERBATIM)
  add_custom_target(${target}_man_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()

torv_man_page(torv "the TORV model of a numeric table, from the command line" cli)
if(TARGET torv-gui)
  torv_man_page(torv-gui "the TORV model of a numeric table, in a window" gui)
endif()
