# Boots one scene headless from a fresh data directory for a few frames and fails on a non-zero exit or on
# any warning or error line in the game's log. Plain lines (the ads stand-in's adapter states and load
# events, "Started in scene ...") are not faults.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${EXE} --headless --data-dir ${WORK} --scene ${SCENE} --frames ${FRAMES}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scene '${SCENE}' exited ${rc} after at most ${FRAMES} frames\n${out}\n${err}")
endif()
if(NOT EXISTS ${WORK}/harborhaul.log)
  message(FATAL_ERROR "scene '${SCENE}': the game wrote no log to ${WORK}")
endif()
file(STRINGS ${WORK}/harborhaul.log faults REGEX "^(warning|error): ")
if(faults)
  list(JOIN faults "\n  " listed)
  message(FATAL_ERROR "scene '${SCENE}' logged in its first ${FRAMES} frames:\n  ${listed}")
endif()
