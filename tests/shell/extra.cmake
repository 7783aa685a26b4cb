# The real program under Xvfb: its window and every way out. The escape and no-gl runs keep
# screenshots beside the test program for a look.
foreach(scenario escape close no-gl no-display lost-x)
  add_test(NAME shell_e2e_${scenario}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell/shell_e2e.sh ${scenario}
                   $<TARGET_FILE:vorkane> $<TARGET_FILE:xclose>
                   ${CMAKE_CURRENT_BINARY_DIR}/shell_${scenario}.png)
  set_tests_properties(shell_e2e_${scenario} PROPERTIES TIMEOUT 120)
endforeach()
target_compile_definitions(shell_tests PRIVATE VORKANE_VERSION="${PROJECT_VERSION}")

# Which mark of a recording being watched a screenshot shows, drawn with the game's own code.
add_executable(e2e_watch_mark shell/probe/watch_mark.cpp)
target_link_libraries(e2e_watch_mark PRIVATE offscreen)

# A game recorded in the window, replayed by vorkane-sim and watched again with --play.
add_test(NAME shell_record_e2e
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell/record_e2e.sh $<TARGET_FILE:vorkane>
                 $<TARGET_FILE:vorkane-sim> ${CMAKE_CURRENT_BINARY_DIR}/record_e2e
                 $<TARGET_FILE:e2e_watch_mark>)
set_tests_properties(shell_record_e2e PROPERTIES TIMEOUT 240)

# A recording watched from another folder, its puzzle files beside it, at 4x and 16x, paused.
add_test(NAME shell_watch_e2e
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell/watch_e2e.sh $<TARGET_FILE:vorkane>
                 $<TARGET_FILE:vorkane-sim> $<TARGET_FILE:e2e_watch_mark>
                 $<TARGET_FILE:xclose> ${CMAKE_SOURCE_DIR}/data
                 ${CMAKE_CURRENT_BINARY_DIR}/watch_e2e)
set_tests_properties(shell_watch_e2e PROPERTIES TIMEOUT 300)

# Frames far slower than the tick: Escape, a close request and SIGTERM still end it at once.
foreach(way escape close term)
  add_test(NAME shell_slow_frames_${way}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell/slow_frames_e2e.sh ${way}
                   $<TARGET_FILE:vorkane> $<TARGET_FILE:xclose> $<TARGET_FILE:swaplog>)
  set_tests_properties(shell_slow_frames_${way} PROPERTIES TIMEOUT 120)
endforeach()

# One tick and one frame every 20 ms, never faster.
add_test(NAME shell_pace_e2e
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell/pace_e2e.sh $<TARGET_FILE:vorkane>
                 $<TARGET_FILE:swaplog>)
set_tests_properties(shell_pace_e2e PROPERTIES TIMEOUT 120)

# A hardened build's program as the release archive and the Debian package carry it
# (packaging/hardening.cmake).
if(vorkane_hardened)
  add_test(NAME shell_hardened
           COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/check_hardening.sh $<TARGET_FILE:vorkane>)
endif()

# The window's own keys: F1's help over the title and the pause menu (or Mark, bound to F1),
# Alt+Enter's full screen, F12's screenshots, saved or refused. Screenshots of each step are
# kept in display_keys/.
foreach(scenario help bound fullscreen screenshot unwritable)
  add_test(NAME shell_display_keys_${scenario}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell/display_keys_e2e.sh ${scenario}
                   $<TARGET_FILE:vorkane> ${CMAKE_SOURCE_DIR}/data/vt.png
                   ${CMAKE_CURRENT_BINARY_DIR}/display_keys)
  set_tests_properties(shell_display_keys_${scenario} PROPERTIES TIMEOUT 180)
endforeach()

# High scores in the real window: a game played to its end is kept and replays to its score,
# Tab shows the table, a damaged table is left as it is.
foreach(scenario game tab damaged)
  add_test(NAME shell_scores_e2e_${scenario}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell/scores_e2e.sh ${scenario}
                   $<TARGET_FILE:vorkane> $<TARGET_FILE:vorkane-sim> ${CMAKE_SOURCE_DIR}/data
                   ${CMAKE_CURRENT_BINARY_DIR}/scores_e2e)
  set_tests_properties(shell_scores_e2e_${scenario} PROPERTIES TIMEOUT 600)
endforeach()
