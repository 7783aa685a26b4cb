# Recording and playback run through the real tick with the game tests' driver.
target_link_libraries(play_tests PRIVATE vorkane_sim)
target_include_directories(play_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/game)
# Watching takes the shipped puzzle files as the set a recording was made with.
target_compile_definitions(play_tests PRIVATE VORKANE_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
