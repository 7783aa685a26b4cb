# Drawing tests render offscreen.
if(TARGET render_tests)
  target_link_libraries(render_tests PRIVATE offscreen)
endif()
