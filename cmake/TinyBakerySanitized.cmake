# The sanitized tree: the same sources configured again with clang in <build>/sanitized
# (TB_SANITIZE), at -O1 with AddressSanitizer and UBSan, building the game program and the
# libFuzzer programs. It is built with this tree (an external project, rebuilt as its sources
# change) and reads this tree's cooked content; its tests are this tree's (tb_sanitized_test).
#
# Plan: look for a clang that links a libFuzzer program with both sanitizers; if there is one, add the external project; else every sanitized test reports itself
# skipped with the reason, and the rest of the suite runs as ever.
set(TB_SANITIZED_DIR ${PROJECT_BINARY_DIR}/sanitized)
set(TB_SANITIZED_JOBS 4 CACHE STRING "Parallel jobs of the sanitized tree's build")

find_program(TB_CLANG NAMES clang clang-14)
find_program(TB_CLANGXX NAMES clang++ clang++-14)
# A clang that works is remembered; a missing one is looked for again at every configure.
set(TB_SANITIZED_MISSING "")
if(NOT TB_SANITIZED_FOUND)
  if(NOT TB_CLANG OR NOT TB_CLANGXX)
    set(TB_SANITIZED_MISSING "no clang and clang++ (Debian: clang)")
  else()
    set(probe_dir ${PROJECT_BINARY_DIR}/sanitized-probe)
    file(MAKE_DIRECTORY ${probe_dir})
    file(WRITE ${probe_dir}/probe.cpp
         "#include <cstddef>\n#include <cstdint>\n"
         "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
    execute_process(
      COMMAND ${TB_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe_dir}/probe.cpp
              -o ${probe_dir}/probe
      RESULT_VARIABLE probe_status OUTPUT_QUIET ERROR_QUIET)
    if(probe_status EQUAL 0)
      set(TB_SANITIZED_FOUND TRUE CACHE INTERNAL "clang links libFuzzer with ASan and UBSan")
    else()
      string(CONCAT TB_SANITIZED_MISSING
             "clang++ cannot link a libFuzzer program with ASan and UBSan "
             "(Debian: libclang-rt-14-dev)")
    endif()
  endif()
endif()

if(TB_SANITIZED_MISSING)
  message(STATUS "sanitized tests skipped: ${TB_SANITIZED_MISSING}")
else()
  # Unity batches and lld keep its build short: the same headers are compiled and
  # instrumented once per batch, not once per file. Nobody edits in this tree, so its batches
  # are twice the default (the build's CPU time 278 to 249 s).
  find_program(TB_LLD ld.lld)
  set(link_flags "")
  if(TB_LLD)
    set(link_flags -fuse-ld=lld)
  endif()
  include(ExternalProject)
  ExternalProject_Add(sanitized
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${TB_SANITIZED_DIR}
    PREFIX ${PROJECT_BINARY_DIR}/sanitized-steps
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS
      -DCMAKE_C_COMPILER=${TB_CLANG} -DCMAKE_CXX_COMPILER=${TB_CLANGXX}
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only"
      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" -DCMAKE_EXE_LINKER_FLAGS=${link_flags}
      -DTB_SANITIZE=ON -DTB_BUILD_TESTS=OFF -DTB_BUILD_BENCH=OFF -DTB_WERROR=${TB_WERROR}
      -DTB_COOKED_DIR=${PROJECT_BINARY_DIR}/assets "-DTB_STORE_URL=${TB_STORE_URL}"
    # Only what its tests run: the game program (its launcher and libraries) and the fuzzers.
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${TB_SANITIZED_DIR} -j ${TB_SANITIZED_JOBS}
                  --target tinybakery fuzz_inputs
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
endif()

# A test that runs a program of the sanitized tree, or reports itself skipped without one.
# Sanitizer reports end the run with a failure; leaks are reported too.
function(tb_sanitized_test name)
  if(TB_SANITIZED_MISSING)
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${TB_SANITIZED_MISSING}")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: ")
    return()
  endif()
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
