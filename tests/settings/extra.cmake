# The dialog's tests drive real FLTK widgets, which live in the platform library.
target_link_libraries(settings_tests PRIVATE vorkane_platform)

# The dialog as a player meets it: the real program under Xvfb, clicked and typed at with
# xdotool. The "die", "long" and "sizes" runs keep screenshots of the dialog as
# settings_dialog_*.png.
foreach(scenario die play shift unwritable deleted long lockedfolder sizes)
  add_test(NAME settings_dialog_e2e_${scenario}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/settings/dialog_e2e.sh ${scenario}
                   $<TARGET_FILE:vorkane> $<TARGET_FILE:xclose>
                   ${CMAKE_CURRENT_BINARY_DIR}/settings_dialog_${scenario}.png)
  set_tests_properties(settings_dialog_e2e_${scenario} PROPERTIES TIMEOUT 120)
endforeach()

# The README and the manual page are held to the "How to play" text the game shows.
target_compile_definitions(settings_tests PRIVATE VORKANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
