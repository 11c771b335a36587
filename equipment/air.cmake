# Air system and brakes: volumes, cocks and valves, the driver's and locomotive brake
# valves, the train brake pipe with its wagon groups, and the pneumatic panel.
target_sources(magistral_sim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pneumatic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pneumatic_hooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/brake_valves.cpp
  ${CMAKE_CURRENT_LIST_DIR}/train_brake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pneumatic_circuit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/air_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/air_panel_engine.cpp
)

magistral_test(air_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/pneumatic_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/brake_valves_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/brake_groups_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/air_scenario_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/air_random_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/air_panel_test.cpp
)
# Tests are built in batches; these define helpers under their neighbours' names.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/tests/brake_valves_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
