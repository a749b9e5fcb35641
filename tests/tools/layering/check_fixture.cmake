# The layering check on its fixture tree: configures the tree (which writes its module table from its links)
# and compares the check's report with the fixture's expected.txt.
#   cmake -DCHECKER=<layering> -DGENERATOR=<generator> -DFIXTURE=<dir> -DWORK=<dir> -P check_fixture.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${WORK} -G ${GENERATOR}
                        -DHH_LAYERING_MODULE=${CMAKE_CURRENT_LIST_DIR}/../../../cmake/Layering.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the fixture failed:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CHECKER} ${WORK}/modules.txt RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE summary)
file(READ ${FIXTURE}/expected.txt expected)
if(NOT rc EQUAL 1 OR NOT report STREQUAL expected)
  message(FATAL_ERROR "the check exited ${rc} (1 expected) and reported\n${report}${summary}\ninstead of\n${expected}")
endif()
