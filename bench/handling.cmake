errand_bench(handling_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/handling_bench.cpp LIBS game city_build_lib)
target_compile_definitions(handling_bench PRIVATE ERRAND_ASSETS_DIR="${ERRAND_ASSETS_DIR}")
