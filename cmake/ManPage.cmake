# Manual pages, written in scdoc and turned into man format at build time:
#
#   noktavan_add_man_page(<name>.<section>.scd)
#
# The source (in the calling folder) gets @PROJECT_VERSION@ filled in, becomes
# <build>/man/<name>.<section> (roff, not hyphenated: the hyphenation rules groff has are
# English ones, and the pages are Turkish), is built with the default target, and is installed
# to share/man/man<section>. Without scdoc (Debian package scdoc) the configure step says so and
# no page is built.
#
#   noktavan_add_man_page(<name>.<section>.scd FILL <placeholder> <tool target> <argument>)
#
# also replaces <placeholder> in the source by what the built tool prints for <argument> (a part
# generated from the program's own tables, such as the grid kinds).

include_guard(GLOBAL)

find_program(NOKTAVAN_SCDOC scdoc)
if(NOT NOKTAVAN_SCDOC)
  message(STATUS "scdoc not found (package scdoc): the manual pages are not built")
endif()

function(noktavan_add_man_page source)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FILL")
  if(NOT NOKTAVAN_SCDOC)
    return()
  endif()
  if(NOT source MATCHES "^(.+)\\.([1-9])\\.scd$")
    message(FATAL_ERROR "noktavan_add_man_page: '${source}' is not NAME.SECTION.scd")
  endif()
  set(page ${CMAKE_MATCH_1}.${CMAKE_MATCH_2})
  set(section ${CMAKE_MATCH_2})
  set(filled ${CMAKE_CURRENT_BINARY_DIR}/${source})
  set(output ${PROJECT_BINARY_DIR}/man/${page})
  configure_file(${source} ${filled} @ONLY)
  if(arg_FILL)
    list(GET arg_FILL 0 placeholder)
    list(GET arg_FILL 1 tool)
    list(GET arg_FILL 2 argument)
    add_custom_command(OUTPUT ${filled}.full
      COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:${tool}> -DARGUMENT=${argument} -DPLACEHOLDER=${placeholder}
              -DINPUT=${filled} -DOUTPUT=${filled}.full -P ${PROJECT_SOURCE_DIR}/cmake/FillFromTool.cmake
      DEPENDS ${filled} ${tool} ${PROJECT_SOURCE_DIR}/cmake/FillFromTool.cmake
      VERBATIM)
    set(filled ${filled}.full)
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSCDOC=${NOKTAVAN_SCDOC} -DINPUT=${filled} -DOUTPUT=${output}
            -P ${PROJECT_SOURCE_DIR}/cmake/ScdocToMan.cmake
    DEPENDS ${filled} ${PROJECT_SOURCE_DIR}/cmake/ScdocToMan.cmake
    COMMENT "Manual page ${page}"
    VERBATIM)
  add_custom_target(man_${CMAKE_MATCH_1} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
