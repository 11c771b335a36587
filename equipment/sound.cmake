# Sound (the OpenAL device, our WAV reader and the sound steps; the slots are in base/),
# random events, element heating, the driver's score and the scenario run step.
find_package(OpenAL REQUIRED)
pkg_check_modules(ALUT REQUIRED IMPORTED_TARGET freealut)

target_sources(magistral_sim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sound_wav.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heating.cpp
  ${CMAKE_CURRENT_LIST_DIR}/score.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenario_run.cpp
)
# Headers only: OpenAL and ALUT are opened when a sound device is wanted.
target_include_directories(magistral_sim PUBLIC ${OPENAL_INCLUDE_DIR} ${ALUT_INCLUDE_DIRS})

magistral_test(sound_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/events_slots_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/sound_test.cpp
)
magistral_test(events_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/events_test.cpp
)
magistral_test(score_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/score_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/scenario_run_test.cpp
)
