# The main thread's cost of queueing one important telemetry report beside a long queue.
errand_bench(telemetry_push_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/telemetry_push_bench.cpp LIBS telemetry)
