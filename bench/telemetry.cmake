# The telemetry client's queued flush against the reference server.
find_package(Boost 1.74 REQUIRED)
errand_bench(telemetry_flush_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/telemetry_flush_bench.cpp
             LIBS telemetry net_test_support)
target_compile_definitions(telemetry_flush_bench PRIVATE ERRAND_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
