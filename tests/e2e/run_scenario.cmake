# Runs one scenario through the executable from a fresh data directory; fails with the game's own line.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${EXE} --headless --data-dir ${WORK} --scenario ${SCENARIO} ${EXTRA}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  string(LENGTH "${err}" n)
  if(n GREATER 4000)
    math(EXPR start "${n} - 4000")
    string(SUBSTRING "${err}" ${start} 4000 err)
  endif()
  message(FATAL_ERROR "scenario ${SCENARIO} exited ${rc}\n${out}\n...${err}")
endif()
