# Safety devices and the KLUB: the EPK, KON and ALSN logics, the KLUB supervision, its
# keypad and display, and the cab devices (windscreens too) several units draw.
target_sources(magistral_sim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/safety.cpp
  ${CMAKE_CURRENT_LIST_DIR}/klub_step.cpp
  ${CMAKE_CURRENT_LIST_DIR}/klub_keypad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/klub_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cab_devices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cab_devices_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw_windscreen.cpp
)

magistral_test(safety_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/safety_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/klub_step_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/klub_keypad_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/safety_demo_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/cab_devices_test.cpp
)

# The KLUB display and a cab signal head rendered by the engine's window backend (one
# engine run per process).
magistral_test(safety_window_tests EACH ${CMAKE_CURRENT_LIST_DIR}/tests/klub_window_test.cpp)
target_link_libraries(safety_window_tests PRIVATE morvane_formats)
add_dependencies(safety_window_tests Morvane)
# Tests are built in batches; these define helpers under their neighbours' names.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/tests/klub_step_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# The KLUB display's texts measured with the engine's fonts against the generated
# housing (the demo folder's).
magistral_test(klub_frame_tests ${CMAKE_CURRENT_LIST_DIR}/tests/klub_frame_test.cpp)
target_link_libraries(klub_frame_tests PRIVATE morvane_formats)
add_dependencies(klub_frame_tests Morvane demo)
