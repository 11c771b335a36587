# Circuit model and solver, vehicle registries.
target_sources(magistral_sim PRIVATE
  circuit.cpp
  circuit_hooks.cpp
  circuit_solver.cpp
  circuit_fast.cpp
  circuit_rerun.cpp
  circuit_notation.cpp
  circuit_runs.cpp
  circuit_table_check.cpp
  vehicle_registries.cpp
)

magistral_test(circuit_tests
  tests/circuit_model_test.cpp
  tests/circuit_solver_test.cpp
  tests/circuit_relay_test.cpp
  tests/circuit_notation_test.cpp
  tests/circuit_runs_test.cpp
  tests/circuit_diff_test.cpp
)
magistral_test(vehicle_tests
  tests/vehicle_registries_test.cpp
)
# Where the tests find the unit tables when run outside CTest.
target_compile_definitions(circuit_tests PRIVATE CIRCUIT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# Tests are built in batches; these define helpers under their neighbours' names.
set_source_files_properties(tests/circuit_diff_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
