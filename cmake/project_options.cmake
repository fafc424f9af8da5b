# Per-target settings shared by every target of the project.

# Warnings on for our own code; third-party targets keep theirs.
function(morvane_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(MORVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(MORVANE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Windows programs carry their runtime: nothing but system DLLs is needed.
# Their images carry no link time either, so that a build gives the same bytes
# on any day (the header's time stamp stays 0).
if(WIN32)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
  add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)
endif()

# Release builds give the same bytes in any folder: the paths compiled into
# them are relative to the source and the build tree. (The build tree often
# sits inside the source tree, so it comes second: the later map wins.)
set(release_code "$<AND:$<CONFIG:Release>,$<COMPILE_LANGUAGE:C,CXX>>")
add_compile_options("$<${release_code}:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
                    "$<${release_code}:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>")

# A program that users get: in release builds without its symbol table, which
# only names our functions and object files and is no use to them.
function(morvane_shipped_program target)
  target_link_options(${target} PRIVATE "$<$<CONFIG:Release>:-s>")
endfunction()

# Adds a test that runs a whole test program once (one Wine start per program);
# 32-bit Windows programs run in the virtual machine instead (cmake/vm32.cmake).
function(morvane_add_test target)
  if(MORVANE_VM32)
    morvane_vm32_suite(${target})
  else()
    add_test(NAME ${target} COMMAND ${target} ${ARGN})
  endif()
endfunction()

# A GoogleTest program of the tests/*.cpp beside the caller, linked with the
# libraries given, run as one test.
function(morvane_add_test_program target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  add_executable(${target} ${sources})
  morvane_options(${target})
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest_main)
  morvane_add_test(${target})
endfunction()

# A libFuzzer target, run for 30 s as a test. Its own sources and the
# libraries it exercises are instrumented; ARGS go to the fuzzer (corpora, seeds).
function(morvane_add_fuzzer target)
  cmake_parse_arguments(FUZZ "" "" "SOURCES;LIBRARIES;ARGS" ${ARGN})
  add_executable(${target} ${FUZZ_SOURCES})
  morvane_options(${target})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  foreach(library IN LISTS FUZZ_LIBRARIES)
    target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
    target_link_libraries(${target} PRIVATE ${library})
  endforeach()
  add_test(NAME ${target} COMMAND ${target} -max_total_time=30 -rss_limit_mb=4096 -print_final_stats=1 ${FUZZ_ARGS})
endfunction()

# Turns a file (possibly built by another target) into a C++ source holding its
# bytes as `const unsigned char SYMBOL[]` and `const std::size_t SYMBOL_size`.
# The generated source's path is returned in OUT_VAR. Further arguments are
# dependencies, such as the target that builds INPUT.
function(morvane_embed_file OUT_VAR INPUT SYMBOL)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded_${SYMBOL}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${INPUT} -DOUTPUT=${output} -DSYMBOL=${SYMBOL}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
    DEPENDS ${INPUT} ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake ${ARGN}
    COMMENT "Embedding ${INPUT}"
    VERBATIM)
  set(${OUT_VAR} ${output} PARENT_SCOPE)
endfunction()
