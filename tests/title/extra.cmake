# The title logic runs through the real tick with the game tests' driver.
target_link_libraries(title_tests PRIVATE vorkane_sim)
target_include_directories(title_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/game)
