# The title logic runs through the real tick with the game tests' driver.
target_link_libraries(title_tests PRIVATE vorkane_sim)
target_include_directories(title_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/game)

# "ZUZA" on the real program's title with the shipped puzzle files in its folder, and not
# once they are deleted.
add_test(NAME title_e2e_zuza
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/title/zuza_e2e.sh $<TARGET_FILE:vorkane>
                 ${CMAKE_SOURCE_DIR}/data)
set_tests_properties(title_e2e_zuza PROPERTIES TIMEOUT 120)
