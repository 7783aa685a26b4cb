# The game tests run the real tick through vorkane-sim's library; the tool's command line is
# tested by its own runs.
target_link_libraries(game_tests PRIVATE vorkane_sim)
