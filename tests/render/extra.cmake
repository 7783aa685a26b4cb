# Drawing tests render offscreen.
if(TARGET render_tests)
  target_link_libraries(render_tests PRIVATE offscreen)
endif()

# Frame-time benchmark of the 3D scene; run by hand, not by CTest.
find_package(benchmark REQUIRED)
add_executable(render_bench render/bench/scene_bench.cpp render/busy_game.cpp)
target_link_libraries(render_bench PRIVATE offscreen benchmark::benchmark)
