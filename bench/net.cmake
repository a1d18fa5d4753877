# The Socket.IO client against socket.io-client (Node), both sending to the reference server.
find_package(Boost 1.74 REQUIRED)
errand_bench(net_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/net_bench.cpp LIBS engine_net net_test_support)
target_compile_definitions(net_bench PRIVATE ERRAND_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
