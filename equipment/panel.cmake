target_sources(magistral_sim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/draw_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panel_registries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cab_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scheme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scheme_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scheme_sheets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scheme_draw_engine.cpp
)

magistral_test(panel_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/draw_list_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/panel_registries_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/cab_controls_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/scheme_draw_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/scheme_sheets_test.cpp
)
