# Plays one level headless with the autopilot in a fresh data folder and checks the
# result line: cmake -DEXE=... -DDATA=... -DLEVEL=N -DSECONDS=S [-DOUTCOME=win] -P run_level.cmake
if(NOT DEFINED OUTCOME)
  set(OUTCOME win)
endif()
file(REMOVE_RECURSE ${DATA})
execute_process(
  COMMAND ${EXE} --headless --data-dir ${DATA} --level ${LEVEL} --autoplay --max-seconds ${SECONDS} --result-json
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE code)
# The end of the game's log, for the failure messages.
string(LENGTH "${err}" err_length)
if(err_length GREATER 3000)
  math(EXPR from "${err_length} - 3000")
  string(SUBSTRING "${err}" ${from} -1 err)
endif()
if(NOT code EQUAL 0)
  message(FATAL_ERROR "errand-city exited with ${code}:\n${err}")
endif()
# The result is the last line of the output that is a JSON object.
string(REGEX MATCHALL "{[^\n]*}" lines "${out}")
list(LENGTH lines count)
if(count EQUAL 0)
  message(FATAL_ERROR "no result line in the output:\n${out}")
endif()
list(GET lines -1 result)
string(JSON outcome ERROR_VARIABLE bad GET "${result}" outcome)
if(bad)
  message(FATAL_ERROR "the result line is not the expected JSON (${bad}): ${result}")
endif()
foreach(field level time_left quests_completed quest_count coins frames)
  string(JSON value ERROR_VARIABLE bad GET "${result}" ${field})
  if(bad)
    message(FATAL_ERROR "the result has no \"${field}\": ${result}")
  endif()
endforeach()
string(JSON level GET "${result}" level)
if(NOT outcome STREQUAL OUTCOME OR NOT level EQUAL LEVEL)
  message(FATAL_ERROR "level ${LEVEL}: expected ${OUTCOME}, got ${result}\n${err}")
endif()
message(STATUS "level ${LEVEL}: ${result}")
