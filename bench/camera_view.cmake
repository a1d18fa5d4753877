errand_bench(camera_view_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/camera_view_bench.cpp
             ${CMAKE_SOURCE_DIR}/app/run_watch.cpp LIBS game engine_render)
target_include_directories(camera_view_bench PRIVATE ${CMAKE_SOURCE_DIR})
