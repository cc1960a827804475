# cmake -DTOOL=exe -DARGUMENT=arg -DPLACEHOLDER={{NAME}} -DINPUT=in -DOUTPUT=out -P FillFromTool.cmake
# Writes INPUT to OUTPUT with PLACEHOLDER replaced by what `TOOL ARGUMENT` prints.
execute_process(COMMAND ${TOOL} ${ARGUMENT} OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR text STREQUAL "")
  message(FATAL_ERROR "${TOOL} ${ARGUMENT} failed: ${error}")
endif()
file(READ ${INPUT} content)
string(FIND "${content}" "${PLACEHOLDER}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${INPUT} has no ${PLACEHOLDER}")
endif()
string(REPLACE "${PLACEHOLDER}" "${text}" content "${content}")
file(WRITE ${OUTPUT}.tmp "${content}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
