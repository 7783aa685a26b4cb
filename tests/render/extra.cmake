# Drawing tests render offscreen.
if(TARGET render_tests)
  target_link_libraries(render_tests PRIVATE offscreen vorkane_sim)
endif()

# Frame-time benchmark of the 3D scene; run by hand, not by CTest.
add_executable(render_bench render/bench/scene_bench.cpp render/busy_game.cpp)
target_link_libraries(render_bench PRIVATE offscreen benchmark::benchmark)

# A short game played in the real program's window.
add_test(NAME render_play_e2e
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/render/play_e2e.sh $<TARGET_FILE:vorkane>
                 ${CMAKE_SOURCE_DIR}/data/vt.png ${CMAKE_CURRENT_BINARY_DIR}/play_e2e
                 $<TARGET_FILE:e2e_scene_points>)
set_tests_properties(render_play_e2e PROPERTIES TIMEOUT 120)

# Busy frames are held pixel for pixel against the pictures in render/reference.
if(TARGET render_tests)
  target_compile_definitions(render_tests
                             PRIVATE VORKANE_REFERENCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/render/reference")
endif()

# Pixel positions of first-stage points for the end-to-end test's probes.
add_executable(e2e_scene_points support/scene_points.cpp)
target_link_libraries(e2e_scene_points PRIVATE vorkane_core)
target_include_directories(e2e_scene_points PRIVATE ${CMAKE_SOURCE_DIR}/src)
