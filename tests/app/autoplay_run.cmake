# Runs the game headless (or, with -DXVFB=path of xvfb-run, in a window on a virtual
# screen) with the autopilot in the fresh data folder DATA, with the extra arguments
# given, and sets `out` (its standard output) and `err` (the end of its log, for
# failure messages); stops the test if the game fails.
function(autoplay_run)
  file(REMOVE_RECURSE ${DATA})
  if(XVFB)
    set(launch ${XVFB} -a -s "-screen 0 1280x720x24" ${EXE})
  else()
    set(launch ${EXE} --headless)
  endif()
  execute_process(
    COMMAND ${launch} --data-dir ${DATA} --autoplay --max-seconds ${SECONDS} --result-json ${ARGN}
    OUTPUT_VARIABLE output
    ERROR_VARIABLE log
    RESULT_VARIABLE code)
  string(LENGTH "${log}" log_length)
  if(log_length GREATER 3000)
    math(EXPR from "${log_length} - 3000")
    string(SUBSTRING "${log}" ${from} -1 log)
  endif()
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "errand-city exited with ${code}:\n${log}")
  endif()
  set(out "${output}" PARENT_SCOPE)
  set(err "${log}" PARENT_SCOPE)
endfunction()
