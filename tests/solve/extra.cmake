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

# --improve searches a set again and keeps every shorter certified plan: pars only tighten.
add_test(NAME make_puzzles_improve COMMAND ${solve_dir}/improve.sh ${make_puzzles})
set_tests_properties(make_puzzles_improve PROPERTIES TIMEOUT 600)

add_rejection_tests(solve ${solve} "stage_too_high|--stage: \"9\"|--stage;9;--pick;0"
        "stage_negative|--stage: \"-1\"|--stage;-1;--pick;0"
        "pick_too_high|--pick: \"200\"|--stage;0;--pick;200"
        "missing_pick|--stage and --pick, or --group and --record, are needed|--stage;0"
        "no_files|no complete GROUP.NEW|--stage;0;--pick;0;--puzzle-dir;/nonexistent"
        "unknown_option|unknown option \"--bogus\"|--bogus"
        "memory_zero|--memory: \"0\" (1 to 65536 MiB)|--stage;0;--pick;0;--memory;0"
        "memory_too_high|--memory: \"65537\"|--stage;0;--pick;0;--memory;65537"
        "group_too_high|--group: \"17\"|--group;17;--record;0"
        "start_beyond_the_group|--start: \"1\" (group 1 has starts 0 to 0)|--group;1;--record;0;--start;1"
        "stage_and_group|--stage and --pick, or --group and --record, are needed|--stage;0;--group;0;--record;0")
add_rejection_tests(make_puzzles ${make_puzzles}
        "records_zero|--records: \"0\"|--seed;1;--out;/tmp;--records;0"
        "group_too_high|--groups: \"3,17\"|--seed;1;--out;/tmp;--groups;3,17"
        "group_twice|each once|--seed;1;--out;/tmp;--groups;2,2"
        "jobs_zero|--jobs: \"0\"|--seed;1;--out;/tmp;--jobs;0"
        "no_out|--seed and --out are needed|--seed;1"
        "memory_zero|--memory: \"0\" (1 to 65536 MiB)|--seed;1;--out;/tmp;--memory;0"
        "no_files|no complete GROUP.NEW|--check;/nonexistent"
        "improve_without_seconds|--improve needs --seconds|--improve;/tmp"
        "seconds_zero|--seconds: \"0\"|--improve;/tmp;--seconds;0")
add_test(NAME solve_rejects_bad_files
         COMMAND ${solve_dir}/bad_files.sh ${solve} ${make_puzzles} ${sim})

# A search that reaches --memory ends with its best result so far, and says so.
add_test(NAME solve_memory_bound_ends_the_search
         COMMAND ${solve_dir}/memory_bound.sh ${solve} ${sim} ${make_puzzles} ${CMAKE_SOURCE_DIR}/data)

# A run that cannot write its files whole leaves the old ones as they were: past a file size
# limit, and on a full disk (a small tmpfs, as root; skipped where mount is not permitted).
add_test(NAME make_puzzles_keeps_old_files_past_a_size_limit
         COMMAND ${solve_dir}/keeps_old_files.sh ${make_puzzles} limit)
add_test(NAME make_puzzles_keeps_old_files_on_a_full_disk
         COMMAND ${solve_dir}/keeps_old_files.sh ${make_puzzles} full)
set_tests_properties(make_puzzles_keeps_old_files_on_a_full_disk PROPERTIES SKIP_RETURN_CODE 77)

# The shipped puzzle files: every record's stored plan ends it perfect at exactly par - 1 with
# "TRUE GENIUS!!", and vorkane-solve's scripts for them earn it too.
add_test(NAME shipped_puzzles_certified COMMAND ${make_puzzles} --check ${CMAKE_SOURCE_DIR}/data)
add_test(NAME shipped_puzzles_solved
         COMMAND ${solve_dir}/shipped_solve.sh ${solve} ${sim} ${CMAKE_SOURCE_DIR}/data)
set_tests_properties(shipped_puzzles_solved PROPERTIES TIMEOUT 600)
