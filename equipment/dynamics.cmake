# Train dynamics: traction of every motor type, braking forces, adhesion and slip.
target_sources(magistral_sim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/traction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/braking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/braking_air.cpp
  ${CMAKE_CURRENT_LIST_DIR}/adhesion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dynamics.cpp
)

magistral_test(dynamics_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/traction_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/braking_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/dynamics_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/vl80t_motor_test.cpp
)

# A train braked on the generated demo route, run by the process callback and the worker.
magistral_test(dynamics_route_tests ${CMAKE_CURRENT_LIST_DIR}/tests/braking_route_test.cpp)
if(TARGET demo)
  add_dependencies(dynamics_route_tests demo)
endif()
# Tests are built in batches; these define helpers under their neighbours' names.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/tests/dynamics_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/vl80t_motor_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
