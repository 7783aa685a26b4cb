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
