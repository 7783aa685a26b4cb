# The game tests run the real tick through vorkane-sim's library; the tool's command line is
# tested by its own runs: golden traces, the switches' effect on a first puzzle, and bad input.
target_link_libraries(game_tests PRIVATE vorkane_sim)

set(sim_dir ${CMAKE_CURRENT_SOURCE_DIR}/game/sim)
set(sim $<TARGET_FILE:vorkane-sim>)

# A whole game from the title: start, a few marks, pause, loss, and back to the title.
add_test(NAME sim_golden_whole_game
         COMMAND ${sim_dir}/run_golden.sh ${sim} ${sim_dir}/whole_game.expected
                 --seed 12 --ticks 2400 ${sim_dir}/whole_game.script)
# The first puzzle of stage 0, tick by tick.
add_test(NAME sim_golden_first_puzzle
         COMMAND ${sim_dir}/run_golden.sh ${sim} ${sim_dir}/first_puzzle.expected
                 --start --seed 3 --ticks 280
                 --fields raisedRows,stepTimer,puzzleDepth,puzzle,cameraEye,cameraTarget)

# The camera follows the player headless as it does under the window: at the left edge of the
# 4-wide platform the eye stands 2.5 times as far out, at x = -3.
add_test(NAME sim_camera_follows_the_player
         COMMAND ${sim} --start --seed 3 --fields playerX,cameraEye ${sim_dir}/walk_left.script)
set_tests_properties(sim_camera_follows_the_player PROPERTIES PASS_REGULAR_EXPRESSION
                     "\n400 state playerX=0 cameraEye=-2.99999881,5.99999762,16.5\n$")

# The first puzzle of stage 0 appears on tick 272, shaped by the switches.
foreach(case "all_hidden|HIDDEN=100|4444/4444" "all_green|RE_GREEN=100|2222/2222"
        "all_black|RE BLACK=100|3333/3333")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 assignment)
  list(GET parts 2 rows)
  add_test(NAME sim_switch_${name}
           COMMAND ${sim} --start --seed 5 --switch RE_GREEN=0 --switch RE_BLACK=0
                   --switch ${assignment} --ticks 272 --fields puzzle ${sim_dir}/empty.script)
  set_tests_properties(sim_switch_${name} PROPERTIES PASS_REGULAR_EXPRESSION
                       "271 state puzzle=\n272 state puzzle=${rows}\n")
endforeach()

add_rejection_tests(sim ${sim} "unknown_option|--bogus|--bogus"
        "missing_value|--ticks|--ticks"
        "bad_ticks|\"-3\"|--ticks;-3"
        "bad_seed|\"x1\"|--seed;x1"
        "pick_below_range|\"-1\"|--pick;-1"
        "pick_above_range|\"200\" (0 to 199)|--pick;200"
        "bot_with_script|--bot plays without a script|--bot;${sim_dir}/empty.script"
        "unknown_field|\"stepTimr\"|--fields;playerX,stepTimr"
        "unknown_switch|\"RE BLUE\"|--switch;RE BLUE=3"
        "switch_out_of_range|\"STAGE SELECT\" takes 0 to 8|--switch;STAGE_SELECT=9"
        "locked_switch|\"USE ENEMY\" takes 0 to 0|--switch;USE_ENEMY=1"
        "bad_switch_value|\"WAVES=two\"|--switch;WAVES=two"
        "missing_script|no-such.script|no-such.script"
        "bad_script_line|script line 3|${sim_dir}/bad_line.script"
        "replay_with_script|--replay takes the input|--replay;x.vkr;${sim_dir}/empty.script"
        "replay_with_seed|--replay takes the input|--replay;x.vkr;--seed;3"
        "record_with_start|--start cannot be recorded|--record;x.vkr;--start")

# Tick counts past 2^50 in a script line, in the lines' sum or in --ticks: one line, status 2.
add_test(NAME sim_rejects_counts_that_do_not_fit COMMAND ${sim_dir}/script_counts.sh ${sim})

# A recording written by the tool replays to the same trace; damage and disagreement are caught.
add_test(NAME sim_record_and_replay
         COMMAND ${sim_dir}/replay_tool.sh ${sim} ${sim_dir}/whole_game.script)

# The bot plays whole games from the title: with puzzle files the test makes (every record all
# green) it clears all nine stages, every puzzle perfect under its par; with the shipped files,
# once data/ holds them, it clears all nine stages.
add_test(NAME sim_bot_whole_game COMMAND ${sim_dir}/bot_game.sh ${sim})
set_tests_properties(sim_bot_whole_game PROPERTIES TIMEOUT 600)
if(EXISTS ${CMAKE_SOURCE_DIR}/data/GROUP.NEW AND EXISTS ${CMAKE_SOURCE_DIR}/data/STEPS.BIN)
  # Seed 15 is the game kept as data/won-game.vkr: the bot must still win it as it plays now.
  add_test(NAME sim_bot_clears_every_stage
           COMMAND ${sim} --bot --quiet --seed 15 --puzzle-dir ${CMAKE_SOURCE_DIR}/data)
  set_tests_properties(sim_bot_clears_every_stage PROPERTIES
                       PASS_REGULAR_EXPRESSION "; 9 stages cleared;" TIMEOUT 900)
endif()

# A whole game won by the bot with the shipped puzzle files, kept as a recording to watch.
add_test(NAME sim_won_game_replays
         COMMAND ${sim_dir}/won_game.sh ${sim} ${CMAKE_SOURCE_DIR}/data/won-game.vkr
                 ${CMAKE_SOURCE_DIR}/data)
