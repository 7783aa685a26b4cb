# The dialog's tests drive real FLTK widgets, which live in the platform library.
target_link_libraries(settings_tests PRIVATE vorkane_platform)
