# The desktop backend: unit tests of its pure parts, and end-to-end tests of
# the window under Xvfb (skipped when Xvfb or xdotool is missing).
if(TARGET revovi_desktop AND REVOVI_DESKTOP AND NOT EMSCRIPTEN)
  add_executable(desktop_units ${CMAKE_CURRENT_LIST_DIR}/desktop_units.cpp)
  target_link_libraries(desktop_units PRIVATE revovi_desktop revovi_test_main)
  revovi_target_options(desktop_units)
  gtest_discover_tests(desktop_units DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
  # Pads through SDL's virtual joystick: no window, no display.
  add_executable(desktop_pads ${CMAKE_CURRENT_LIST_DIR}/desktop_pads.cpp)
  target_link_libraries(desktop_pads PRIVATE revovi_app revovi_cabinet revovi_coach revovi_desktop revovi_headless
                                             revovi_test_main)
  target_compile_definitions(desktop_pads PRIVATE REVOVI_BINARY_DIR="${PROJECT_BINARY_DIR}"
                                                 REVOVI_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(desktop_pads revovi_pictures_data)
  revovi_target_options(desktop_pads)
  # The cabinet's session plays in real time, about 15 s, and is stopped by
  # its own guard at 120 s; the time-out is for a hang past that.
  gtest_discover_tests(desktop_pads DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit TIMEOUT 300)

  set(REVOVI_DESKTOP_CHECKS window close screenshot coach cursor title no_display bad_picture settings endings
      esc_under_load no_sound cabinet cabinet_operator language drill)
  # The sound checks compare the recording with the clicks to the sample:
  # once, in the optimized build (the sanitizers add nothing they would see).
  if(NOT REVOVI_SANITIZE)
    list(APPEND REVOVI_DESKTOP_CHECKS sound clicks)
  endif()
  foreach(check ${REVOVI_DESKTOP_CHECKS})
    add_test(NAME desktop_e2e_${check}
             COMMAND ${REVOVI_OWN_FOLDERS} /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/desktop/e2e.py ${check} $<TARGET_FILE:revovi>)
    # Each check waits for the window as long as a busy machine needs and
    # fails only on what the program did; the time-out is for a hang. Alone,
    # so that one window's keys never meet another's.
    set_tests_properties(desktop_e2e_${check} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 RUN_SERIAL TRUE)
  endforeach()
  # Forty runs under a load of its own.
  set_tests_properties(desktop_e2e_esc_under_load PROPERTIES TIMEOUT 1800)
endif()
