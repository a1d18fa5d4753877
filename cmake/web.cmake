# The browser build's executable: errand-city.js + .wasm, with the assets and the built
# scenes in errand-city.data, and the saves folder on the browser's IndexedDB.
set(ERRAND_WEB_SCENES "" CACHE PATH "The built scenes (GamePlay.json, Home.json, Loading.json) to preload")
if(NOT IS_DIRECTORY "${ERRAND_WEB_SCENES}")
  message(FATAL_ERROR "ERRAND_WEB_SCENES: no folder \"${ERRAND_WEB_SCENES}\" (scripts/web.sh builds the scenes)")
endif()
set_target_properties(errand-city PROPERTIES SUFFIX ".js")
file(WRITE ${CMAKE_BINARY_DIR}/sdl_js_functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(pre_js ${CMAKE_SOURCE_DIR}/engine/core/save_files_web.js)
target_link_options(errand-city PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0 -lidbfs.js
  # SDL's browser audio calls these from its JavaScript: the first resumes the page's
  # audio on the first touch, click or key, as browsers require.
  # (Named in a file: a '$' would not survive make and the shell.)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl_js_functions.json"
  "SHELL:--pre-js ${pre_js}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${ERRAND_WEB_SCENES}@/scenes")
set_property(TARGET errand-city APPEND PROPERTY LINK_DEPENDS ${pre_js})
