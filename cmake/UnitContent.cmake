# What a unit's folder declares of its demo content, from its own CMakeLists.txt, so a
# new unit lists itself nowhere else.

# scheme_sheets: the sheets of every unit that has them, written to
# ${CMAKE_BINARY_DIR}/demo/Data/<unit>/ (bitmaps and sheets.dat), with the circuit table
# the unit loads. The layout tool is tools/scheme_layout.
add_custom_target(scheme_sheets ALL)

# magistral_build_tool(<out> <cache variable> <target> <doc>): in <out>, the tool a build
# step runs: another tree's built one when the cache variable names it, else <target>.
function(magistral_build_tool out variable target doc)
  set(${variable} "" CACHE FILEPATH "${doc}")
  if(${variable})
    set(${out} ${${variable}} PARENT_SCOPE)
  else()
    set(${out} ${target} PARENT_SCOPE)
  endif()
endfunction()

# MAGISTRAL_SCHEME_TOOL: the ThreadSanitizer tree lays its sheets out with the plain
# tree's tool (the tool has one thread: nothing there to check).
magistral_build_tool(MAGISTRAL_SCHEME_LAYOUT MAGISTRAL_SCHEME_TOOL scheme_layout
  "A built scheme_layout to lay the sheets out with")

# add_scheme_sheets(<unit> <bitmap>...): lays out units/<unit>/sheets.txt over
# units/<unit>/circuit.txt; the bitmaps are the names the sheet description gives.
function(add_scheme_sheets unit)
  set(src ${CMAKE_SOURCE_DIR}/units/${unit})
  if(NOT EXISTS ${src}/circuit.txt OR NOT EXISTS ${src}/sheets.txt)
    message(STATUS "No schematic sheets for ${unit}: its circuit.txt or sheets.txt is missing")
    return()
  endif()
  set(out ${CMAKE_BINARY_DIR}/demo/Data/${unit})
  set(outputs ${out}/sheets.dat ${out}/circuit.txt)
  foreach(bitmap ${ARGN})
    list(APPEND outputs ${out}/${bitmap})
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${MAGISTRAL_SCHEME_LAYOUT} --circuit ${src}/circuit.txt --sheets ${src}/sheets.txt
            --out ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${src}/circuit.txt ${out}/circuit.txt
    DEPENDS ${MAGISTRAL_SCHEME_LAYOUT} ${src}/circuit.txt ${src}/sheets.txt
    COMMENT "Laying out the ${unit} schematic sheets"
    VERBATIM)
  add_custom_target(scheme_sheets_${unit} DEPENDS ${outputs})
  add_dependencies(scheme_sheets scheme_sheets_${unit})
endfunction()

# add_unit_demo_tests(<target>...): tests that load a unit from the generated demo folder
# need its content and sheets first.
function(add_unit_demo_tests)
  foreach(target ${ARGN})
    add_dependencies(${target} demo scheme_sheets)
  endforeach()
endfunction()

# add_unit_drive_test(<target> <source>...): a unit's own drive and misstep tests, run
# through the built program on the demo folder (tests/unit_drive.h). Under the
# sanitizers a drive stops at MAGISTRAL_DRIVE_HORIZON seconds, as the shared drive test's.
function(add_unit_drive_test target)
  magistral_test(${target} EACH ${ARGN})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE MAGISTRAL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(MAGISTRAL_SANITIZE OR MAGISTRAL_TSAN)
    target_compile_definitions(${target} PRIVATE MAGISTRAL_DRIVE_HORIZON=160)
  endif()
  add_dependencies(${target} magistral Morvane)
  add_unit_demo_tests(${target})
endfunction()
