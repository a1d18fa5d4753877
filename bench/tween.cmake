# One frame of 10,000 running tweens (target: under 1 ms).
errand_bench(tween_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tween_bench.cpp LIBS engine_tween)
