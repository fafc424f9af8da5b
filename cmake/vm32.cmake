# This machine's kernel runs no 32-bit code, so the 32-bit Windows test programs
# run in a virtual machine that can: one boot runs them all (a fixture), and
# each program's result comes back as a test of its own, with its output.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4 AND BUILD_TESTING)
  set(MORVANE_VM32 ON)
else()
  return()
endif()

# Called by morvane_add_test: the program joins the guest's run.
function(morvane_vm32_suite target)
  set_property(GLOBAL APPEND PROPERTY MORVANE_VM32_SUITES ${target})
endfunction()

# A shell test of a program: the guest runs SCRIPT PROGRAM wine.
function(morvane_vm32_script name script program)
  set_property(GLOBAL APPEND PROPERTY MORVANE_VM32_SCRIPTS ${name})
  set_property(GLOBAL APPEND PROPERTY MORVANE_VM32_SUITE_ARGS "script:${name}:${script}:${program}")
endfunction()

function(morvane_vm32_tests)
  get_property(suites GLOBAL PROPERTY MORVANE_VM32_SUITES)
  get_property(scripts_run GLOBAL PROPERTY MORVANE_VM32_SCRIPTS)
  get_property(script_args GLOBAL PROPERTY MORVANE_VM32_SUITE_ARGS)
  set(scripts ${PROJECT_SOURCE_DIR}/scripts/vm32)
  set(results ${CMAKE_BINARY_DIR}/vm32)
  set(programs "")
  foreach(suite IN LISTS suites)
    list(APPEND programs $<TARGET_FILE:${suite}>)
  endforeach()
  add_test(NAME vm32_boot
           COMMAND ${scripts}/run-tests.sh ${results} $<TARGET_FILE:morvane> $<TARGET_FILE:program_probe> ${programs} ${script_args})
  # The first run on a machine builds the guest's image too.
  set_tests_properties(vm32_boot PROPERTIES FIXTURES_SETUP vm32 TIMEOUT 3600)
  foreach(name IN LISTS suites scripts_run ITEMS program_start)
    add_test(NAME ${name} COMMAND ${scripts}/suite-result.sh ${results} ${name})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED vm32 SKIP_RETURN_CODE 77)
  endforeach()
endfunction()
cmake_language(DEFER CALL morvane_vm32_tests)
