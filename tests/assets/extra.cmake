# The asset tests read the embedded archive, open the mixer and bind textures offscreen.
target_link_libraries(assets_tests PRIVATE vorkane_platform offscreen)
target_compile_definitions(assets_tests PRIVATE VORKANE_DATA_DIR="${CMAKE_SOURCE_DIR}/data")

# Packing is reproducible: the same files give the same archive.
add_test(NAME assets_pack_reproducible
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/assets/pack_twice.sh $<TARGET_FILE:pack_archive>
                 ${CMAKE_BINARY_DIR}/src/assets/vorkane_assets.zip ${CMAKE_SOURCE_DIR}/data)

# The greeting heard and seen in the real program under Xvfb, and its absence when skipped.
foreach(skip 0 1)
  add_test(NAME assets_greeting_e2e_skipmavuko_${skip}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/assets/greeting_e2e.sh $<TARGET_FILE:vorkane>
                   ${CMAKE_SOURCE_DIR}/data ${skip})
  set_tests_properties(assets_greeting_e2e_skipmavuko_${skip} PROPERTIES TIMEOUT 120)
endforeach()

# Time of start-up's asset loading; run by hand, not by CTest.
add_executable(assets_bench assets/bench/loading_bench.cpp)
target_link_libraries(assets_bench PRIVATE vorkane_platform offscreen benchmark::benchmark)

# The won game's sounds are replayed through the real rules for the mixing test.
target_link_libraries(assets_tests PRIVATE vorkane_sim)
