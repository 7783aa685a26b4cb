# The solver's tests play its plans through the real rules; the tools are tested by their runs.
target_link_libraries(solve_tests PRIVATE vorkane_solve)

set(solve_dir ${CMAKE_CURRENT_SOURCE_DIR}/solve)
set(solve $<TARGET_FILE:vorkane-solve>)
set(make_puzzles $<TARGET_FILE:make-puzzles>)
set(sim $<TARGET_FILE:vorkane-sim>)

# Puzzle files made twice from one seed are the same bytes; a part is named as one; a wrong par
# fails the check.
add_test(NAME make_puzzles_and_check COMMAND ${solve_dir}/make_and_check.sh ${make_puzzles})
set_tests_properties(make_puzzles_and_check PROPERTIES TIMEOUT 600)

add_rejection_tests(solve ${solve} "stage_too_high|--stage: \"9\"|--stage;9;--pick;0"
        "stage_negative|--stage: \"-1\"|--stage;-1;--pick;0"
        "pick_too_high|--pick: \"200\"|--stage;0;--pick;200"
        "missing_pick|--stage and --pick are needed|--stage;0"
        "no_files|no complete GROUP.NEW|--stage;0;--pick;0;--puzzle-dir;/nonexistent"
        "unknown_option|unknown option \"--bogus\"|--bogus")
add_rejection_tests(make_puzzles ${make_puzzles}
        "records_zero|--records: \"0\"|--seed;1;--out;/tmp;--records;0"
        "group_too_high|--groups: \"3,17\"|--seed;1;--out;/tmp;--groups;3,17"
        "group_twice|each once|--seed;1;--out;/tmp;--groups;2,2"
        "jobs_zero|--jobs: \"0\"|--seed;1;--out;/tmp;--jobs;0"
        "no_out|--seed and --out are needed|--seed;1"
        "no_files|no complete GROUP.NEW|--check;/nonexistent")
add_test(NAME solve_rejects_bad_files
         COMMAND ${solve_dir}/bad_files.sh ${solve} ${make_puzzles} ${sim})

# The shipped puzzle files: every record's stored plan ends it perfect at exactly par - 1 with
# "TRUE GENIUS!!", and vorkane-solve's scripts for them earn it too.
add_test(NAME shipped_puzzles_certified COMMAND ${make_puzzles} --check ${CMAKE_SOURCE_DIR}/data)
add_test(NAME shipped_puzzles_solved
         COMMAND ${solve_dir}/shipped_solve.sh ${solve} ${sim} ${CMAKE_SOURCE_DIR}/data)
set_tests_properties(shipped_puzzles_solved PROPERTIES TIMEOUT 600)
