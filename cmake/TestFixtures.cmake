# Test services for tests that need a real window system or a real printer.
#
#   noktavan_add_x11_test(NAME <name> COMMAND <cmd> [<arg>...] [CUPS]
#                         [ENVIRONMENT <var>=<value>...]
#                         [WORKING_DIRECTORY <dir>] [LABELS <label>...] [TIMEOUT <s>])
#
#     Runs <cmd> in an X session of its own (scripts/x11-session.sh: Xvfb 1280x1024x24 with
#     xfwm4), with DISPLAY of that session and QT_QPA_PLATFORM=xcb. With CUPS it also gets
#     what noktavan_add_cups_test gives (but keeps xcb).
#
#   noktavan_add_cups_test(NAME <name> COMMAND <cmd> [<arg>...]
#                          [ENVIRONMENT <var>=<value>...]
#                          [WORKING_DIRECTORY <dir>] [LABELS <label>...] [TIMEOUT <s>])
#
#     Runs <cmd> against this build tree's private cupsd (scripts/cups-server.sh) with the
#     cups-pdf queue "PDF" (A4, the default destination). The test gets
#       CUPS_SERVER, NOKTAVAN_CUPS_SERVER  the server's socket (the second stays when a test
#                                          hides the server from itself)
#       NOKTAVAN_CUPS_JOB  scripts/cups-job.sh (last-id, wait-pdf, pdf-dir)
#       NOKTAVAN_PDF_DIR   the folder the queue's PDFs land in (only this server's)
#       QT_QPA_PLATFORM    offscreen
#
# Entries of ENVIRONMENT come last and so override the ones above. As with add_test, a first
# word of COMMAND that names an executable target is replaced by its file.
#
# The cupsd is a CTest fixture: started before the first test that needs it and stopped after
# the last (also with `ctest -R` or in one test folder). Its configuration, spool, socket and
# PDFs live in <build>/test-services/cups, so build trees never share a server. Tests that print
# hold a RESOURCE_LOCK, so they never print at the same time, even under `ctest -j`.

include_guard(GLOBAL)

get_filename_component(NOKTAVAN_SCRIPTS_DIR "${CMAKE_CURRENT_LIST_DIR}/../scripts" ABSOLUTE)
set(NOKTAVAN_CUPS_DIR "${CMAKE_BINARY_DIR}/test-services/cups")

# The start and stop tests, once in each test folder that prints, so that ctest run inside
# that folder alone still brings the server up; a second start finds it running.
function(_noktavan_cups_fixture)
  get_property(registered DIRECTORY PROPERTY _noktavan_cups_fixture)
  if(registered)
    return()
  endif()
  set_property(DIRECTORY PROPERTY _noktavan_cups_fixture TRUE)
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  foreach(step start stop)
    add_test(NAME "services.cups.${step}:${folder}"
      COMMAND "${NOKTAVAN_SCRIPTS_DIR}/cups-server.sh" ${step} "${NOKTAVAN_CUPS_DIR}")
    # Every folder's start and stop work on the one server: never two at once.
    set_tests_properties("services.cups.${step}:${folder}" PROPERTIES TIMEOUT 120 LABELS services
      RESOURCE_LOCK noktavan_cups_service)
  endforeach()
  set_tests_properties("services.cups.start:${folder}" PROPERTIES FIXTURES_SETUP noktavan_cups)
  set_tests_properties("services.cups.stop:${folder}" PROPERTIES FIXTURES_CLEANUP noktavan_cups)
endfunction()

function(_noktavan_add_service_test x11 cups)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "NAME;WORKING_DIRECTORY;TIMEOUT" "COMMAND;ENVIRONMENT;LABELS")
  if(NOT arg_NAME OR NOT arg_COMMAND OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "noktavan test services: test '${arg_NAME}' needs NAME and COMMAND, "
      "and takes no '${arg_UNPARSED_ARGUMENTS}'")
  endif()
  # The X session wrapper comes first, so add_test would no longer see the target name itself.
  list(POP_FRONT arg_COMMAND program)
  if(TARGET "${program}")
    set(program "$<TARGET_FILE:${program}>")
  endif()

  set(wrapper "")
  set(environment "")
  set(labels ${arg_LABELS})
  if(x11)
    set(wrapper "${NOKTAVAN_SCRIPTS_DIR}/x11-session.sh")
    list(APPEND environment QT_QPA_PLATFORM=xcb)
    list(APPEND labels x11)
  endif()
  if(cups)
    _noktavan_cups_fixture()
    list(APPEND environment
      "CUPS_SERVER=${NOKTAVAN_CUPS_DIR}/cups.sock"
      "NOKTAVAN_CUPS_SERVER=${NOKTAVAN_CUPS_DIR}/cups.sock"
      "NOKTAVAN_CUPS_JOB=${NOKTAVAN_SCRIPTS_DIR}/cups-job.sh"
      "NOKTAVAN_PDF_DIR=${NOKTAVAN_CUPS_DIR}/pdf")
    if(NOT x11)
      list(APPEND environment QT_QPA_PLATFORM=offscreen)
    endif()
    list(APPEND labels cups)
  endif()
  list(APPEND environment ${arg_ENVIRONMENT})

  set(directory "")
  if(arg_WORKING_DIRECTORY)
    set(directory WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}")
  endif()
  add_test(NAME "${arg_NAME}" COMMAND ${wrapper} "${program}" ${arg_COMMAND} ${directory})
  set_tests_properties("${arg_NAME}" PROPERTIES ENVIRONMENT "${environment}" LABELS "${labels}")
  if(cups)
    set_tests_properties("${arg_NAME}" PROPERTIES FIXTURES_REQUIRED noktavan_cups RESOURCE_LOCK noktavan_cups)
  endif()
  if(arg_TIMEOUT)
    set_tests_properties("${arg_NAME}" PROPERTIES TIMEOUT "${arg_TIMEOUT}")
  endif()
endfunction()

function(noktavan_add_x11_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "CUPS" "" "")
  _noktavan_add_service_test(TRUE "${arg_CUPS}" ${arg_UNPARSED_ARGUMENTS})
endfunction()

function(noktavan_add_cups_test)
  _noktavan_add_service_test(FALSE TRUE ${ARGN})
endfunction()
