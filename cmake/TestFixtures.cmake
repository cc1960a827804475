# Test services for tests that need a real window system or a real printer.
#
#   noktavan_add_x11_test(NAME <name> COMMAND <cmd> [<arg>...]
#                         [CUPS]
#                         [ENVIRONMENT <var>=<value>...]
#                         [WORKING_DIRECTORY <dir>] [LABELS <label>...] [TIMEOUT <s>])
#
#     Runs <cmd> inside a private X session: Xvfb (1280x1024x24) with the xfwm4
#     window manager. The test gets DISPLAY of that session and QT_QPA_PLATFORM=xcb.
#     With CUPS it also gets everything noktavan_add_cups_test gives (but keeps xcb).
#
#   noktavan_add_cups_test(NAME <name> COMMAND <cmd> [<arg>...]
#                          [ENVIRONMENT <var>=<value>...]
#                          [WORKING_DIRECTORY <dir>] [LABELS <label>...] [TIMEOUT <s>])
#
#     Runs <cmd> with cupsd up and the cups-pdf queue "PDF" (A4, the default
#     destination). The test gets
#       NOKTAVAN_CUPS_JOB  the path of scripts/cups-job.sh (last-id, wait-pdf, pdf-dir)
#       NOKTAVAN_PDF_DIR   the folder the queue writes its PDFs to
#       QT_QPA_PLATFORM    offscreen
#     and holds a machine-wide print lock while it runs, so that the jobs of
#     concurrent test runs (other build trees) cannot be mistaken for its own.
#
# Entries of ENVIRONMENT come last and so override the ones above. As with add_test,
# a first word of COMMAND that names an executable target is replaced by its file;
# the target must be defined before the call.
#
# The services are CTest fixtures: started before the first test that needs them
# and stopped after the last (also with `ctest -R` or in one test folder). Tests of one kind hold a
# RESOURCE_LOCK, so they never run at the same time, even under `ctest -j`. Each
# build tree gets its own X display; a cupsd that was already running is used and
# left running. State files live in <build>/test-services/. Starting cupsd needs
# root; otherwise it must already run with the PDF queue in place.

include_guard(GLOBAL)

get_filename_component(NOKTAVAN_SCRIPTS_DIR "${CMAKE_CURRENT_LIST_DIR}/../scripts" ABSOLUTE)
set(NOKTAVAN_SERVICES_DIR "${CMAKE_BINARY_DIR}/test-services")

# Registers the start and stop tests of a service once per test folder, so that
# ctest run inside that folder alone still brings the service up. In a full run
# the extra starts find the service live and return at once.
function(_noktavan_service_fixture kind)
  get_property(registered DIRECTORY PROPERTY _noktavan_fixture_${kind})
  if(registered)
    return()
  endif()
  set_property(DIRECTORY PROPERTY _noktavan_fixture_${kind} TRUE)
  if(kind STREQUAL "x11")
    set(script "${NOKTAVAN_SCRIPTS_DIR}/x11-session.sh")
  else()
    set(script "${NOKTAVAN_SCRIPTS_DIR}/cups-server.sh")
  endif()
  set(state "${NOKTAVAN_SERVICES_DIR}/${kind}")
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(start "services.${kind}.start:${folder}")
  set(stop "services.${kind}.stop:${folder}")
  add_test(NAME "${start}" COMMAND "${script}" start "${state}")
  add_test(NAME "${stop}" COMMAND "${script}" stop "${state}")
  set_tests_properties("${start}" PROPERTIES
    FIXTURES_SETUP noktavan_${kind} TIMEOUT 120 LABELS "services;${kind}")
  set_tests_properties("${stop}" PROPERTIES
    FIXTURES_CLEANUP noktavan_${kind} TIMEOUT 120 LABELS "services;${kind}")
endfunction()

function(_noktavan_add_service_test kinds)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME;WORKING_DIRECTORY;TIMEOUT"
    "COMMAND;ENVIRONMENT;LABELS")
  if(NOT arg_NAME OR NOT arg_COMMAND)
    message(FATAL_ERROR "noktavan test services: NAME and COMMAND are required")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR
      "noktavan test services: test ${arg_NAME}: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()

  # The wrappers come first, so add_test no longer sees the target name itself.
  list(POP_FRONT arg_COMMAND program)
  if(TARGET "${program}")
    get_target_property(type "${program}" TYPE)
    if(type STREQUAL "EXECUTABLE")
      set(program "$<TARGET_FILE:${program}>")
    endif()
  endif()

  set(wrapper "")
  set(environment "")
  if("x11" IN_LIST kinds)
    list(APPEND wrapper "${NOKTAVAN_SCRIPTS_DIR}/x11-session.sh" exec "${NOKTAVAN_SERVICES_DIR}/x11")
    list(APPEND environment QT_QPA_PLATFORM=xcb)
  endif()
  if("cups" IN_LIST kinds)
    list(APPEND wrapper "${NOKTAVAN_SCRIPTS_DIR}/cups-server.sh" exec "${NOKTAVAN_SERVICES_DIR}/cups")
    if(NOT "x11" IN_LIST kinds)
      list(APPEND environment QT_QPA_PLATFORM=offscreen)
    endif()
  endif()
  list(APPEND environment ${arg_ENVIRONMENT})

  set(fixtures "")
  foreach(kind IN LISTS kinds)
    _noktavan_service_fixture(${kind})
    list(APPEND fixtures noktavan_${kind})
  endforeach()

  if(arg_WORKING_DIRECTORY)
    add_test(NAME "${arg_NAME}" COMMAND ${wrapper} "${program}" ${arg_COMMAND}
      WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}")
  else()
    add_test(NAME "${arg_NAME}" COMMAND ${wrapper} "${program}" ${arg_COMMAND})
  endif()
  set(labels ${kinds} ${arg_LABELS})
  set_tests_properties("${arg_NAME}" PROPERTIES
    ENVIRONMENT "${environment}"
    FIXTURES_REQUIRED "${fixtures}"
    RESOURCE_LOCK "${fixtures}"
    LABELS "${labels}")
  if(arg_TIMEOUT)
    set_tests_properties("${arg_NAME}" PROPERTIES TIMEOUT "${arg_TIMEOUT}")
  endif()
endfunction()

function(noktavan_add_x11_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "CUPS" "" "")
  set(kinds x11)
  if(arg_CUPS)
    list(APPEND kinds cups)
  endif()
  _noktavan_add_service_test("${kinds}" ${arg_UNPARSED_ARGUMENTS})
endfunction()

function(noktavan_add_cups_test)
  _noktavan_add_service_test(cups ${ARGN})
endfunction()
