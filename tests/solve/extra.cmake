# The solver's tests play its plans through the real rules; the tools are tested by their runs.
target_link_libraries(solve_tests PRIVATE vorkane_solve)

set(solve_dir ${CMAKE_CURRENT_SOURCE_DIR}/solve)
set(solve $<TARGET_FILE:vorkane-solve>)
set(make_puzzles $<TARGET_FILE:make-puzzles>)
set(sim $<TARGET_FILE:vorkane-sim>)

# Puzzle files made twice from one seed are the same bytes; the first puzzle of stage 0 played
# from vorkane-solve's script earns "TRUE GENIUS!!"; a wrong par fails the check.
add_test(NAME make_puzzles_and_solve
         COMMAND ${solve_dir}/make_and_solve.sh ${make_puzzles} ${solve} ${sim})
set_tests_properties(make_puzzles_and_solve PROPERTIES TIMEOUT 600)

add_rejection_tests(solve ${solve} "stage_too_high|--stage: \"9\"|--stage;9;--pick;0"
        "stage_negative|--stage: \"-1\"|--stage;-1;--pick;0"
        "pick_too_high|--pick: \"200\"|--stage;0;--pick;200"
        "missing_pick|--stage and --pick are needed|--stage;0"
        "no_files|no complete GROUP.NEW|--stage;0;--pick;0;--puzzle-dir;/nonexistent"
        "unknown_option|unknown option \"--bogus\"|--bogus")
add_test(NAME solve_rejects_bad_code COMMAND ${solve_dir}/bad_code.sh ${solve} ${make_puzzles})
