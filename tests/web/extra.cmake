# The page's local server, asked over raw sockets; it needs no page.
add_test(NAME web_serve COMMAND node ${CMAKE_CURRENT_SOURCE_DIR}/web/serve_test.mjs)
set_tests_properties(web_serve PROPERTIES TIMEOUT 60)

# The browser page played in a headless Chromium, beside the desktop programs it is held to.
# The page comes from scripts/web; without it the tests are skipped. Each test serves the page
# on a free port to a browser with a fresh profile, so they run side by side.
set(web_page ${CMAKE_SOURCE_DIR}/build-web/game/page)
# case|time limit in seconds
foreach(case title|60 play|120 won_game|120 settings|60 unusable_settings|60 recording|60
             bad_recording|60 chosen_recording|60 window|90 touch|120 pad|120 focus|120
             how_to_play|60 scores|240 damaged_scores|240 bad_address|90)
  string(REPLACE "|" ";" parts ${case})
  list(GET parts 0 name)
  list(GET parts 1 limit)
  # The script's own limit comes first, so it can end its browser before CTest ends it.
  math(EXPR script_limit "${limit} - 10")
  add_test(NAME web_${name}
           COMMAND node --experimental-websocket --no-warnings
                   ${CMAKE_CURRENT_SOURCE_DIR}/web/page_test.mjs --page ${web_page}
                   --data ${CMAKE_SOURCE_DIR}/data --game $<TARGET_FILE:vorkane>
                   --sim $<TARGET_FILE:vorkane-sim> --points $<TARGET_FILE:e2e_scene_points>
                   --reference ${CMAKE_CURRENT_SOURCE_DIR}/render/reference/title_menu.png
                   --shots ${CMAKE_CURRENT_BINARY_DIR}/web_shots --limit ${script_limit} ${name})
  set_tests_properties(web_${name} PROPERTIES TIMEOUT ${limit} SKIP_RETURN_CODE 77)
endforeach()
