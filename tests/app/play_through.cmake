# Plays levels FIRST to LAST headless with the autopilot in a fresh data folder, going on
# from each win through the win panel's Next Level button, and checks each level's
# result line: a win, the levels in order (the button stored the next level), the win
# bonus paid into the store and the coins carried on to the next level.
#   cmake -DEXE=... -DDATA=... -DFIRST=N -DLAST=M -DSECONDS=S -P play_through.cmake
file(REMOVE_RECURSE ${DATA})
execute_process(
  COMMAND ${EXE} --headless --data-dir ${DATA} --level ${FIRST} --through ${LAST} --autoplay --max-seconds ${SECONDS}
          --result-json
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE code)
string(LENGTH "${err}" err_length)
if(err_length GREATER 3000)
  math(EXPR from "${err_length} - 3000")
  string(SUBSTRING "${err}" ${from} -1 err)
endif()
if(NOT code EQUAL 0)
  message(FATAL_ERROR "errand-city exited with ${code}:\n${err}")
endif()
string(REGEX MATCHALL "{[^\n]*}" lines "${out}")
set(expected ${FIRST})
set(carried "")
foreach(result IN LISTS lines)
  foreach(field level outcome time_left coins coins_at_start)
    string(JSON ${field} ERROR_VARIABLE bad GET "${result}" ${field})
    if(bad)
      message(FATAL_ERROR "the result has no \"${field}\": ${result}")
    endif()
  endforeach()
  if(NOT outcome STREQUAL "win" OR NOT level EQUAL expected)
    message(FATAL_ERROR "level ${expected}: expected a win, got ${result}\n${err}")
  endif()
  if(NOT carried STREQUAL "" AND NOT coins_at_start EQUAL carried)
    message(FATAL_ERROR "level ${level} started with ${coins_at_start} coins; the level before ended with ${carried}")
  endif()
  # The bonus: a coin for every 30 s left, and 5; coins picked up on the way add more.
  string(REGEX REPLACE "\\..*" "" whole_seconds "${time_left}")
  math(EXPR bonus "${whole_seconds} / 30 + 5")
  math(EXPR gained "${coins} - ${coins_at_start}")
  if(gained LESS bonus)
    message(FATAL_ERROR "level ${level}: ${gained} coins gained, less than the win bonus of ${bonus}: ${result}")
  endif()
  message(STATUS "level ${level}: ${result}")
  set(carried ${coins})
  math(EXPR expected "${expected} + 1")
endforeach()
math(EXPR played "${expected} - 1")
if(NOT played EQUAL LAST)
  message(FATAL_ERROR "the run stopped after level ${played} of ${FIRST} to ${LAST}:\n${out}\n${err}")
endif()
