# The telemetry client's queued flush against the reference server.
find_package(Boost 1.74 REQUIRED)
errand_bench(telemetry_flush_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/telemetry_flush_bench.cpp
             ${CMAKE_SOURCE_DIR}/tests/net/support.cpp LIBS telemetry Boost::headers)
target_include_directories(telemetry_flush_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/net)
target_compile_definitions(telemetry_flush_bench PRIVATE ERRAND_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
