# The picture decoder's fuzzer (clang's libFuzzer), with a bounded ctest run
# seeded from the game's pictures when they have been built, and from a few
# tiny files otherwise.
if(REVOVI_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # The decoder is compiled in, so libFuzzer's main meets no gtest main.
  add_executable(pcx_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/pcx_fuzz.cpp
                          ${PROJECT_SOURCE_DIR}/src/display/pcx.cpp)
  target_include_directories(pcx_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src)
  revovi_target_options(pcx_fuzz)
  # Optimised even in a debug build: the run is bounded by time, so speed is coverage.
  target_compile_options(pcx_fuzz PRIVATE -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  target_link_options(pcx_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)

  add_test(NAME pcx_fuzz
    COMMAND ${CMAKE_COMMAND}
      -DFUZZER=$<TARGET_FILE:pcx_fuzz>
      -DSEEDS=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds
      -DPICTURES=${PROJECT_BINARY_DIR}/data
      -DWORK=${CMAKE_CURRENT_BINARY_DIR}/pcx_fuzz_run
      -P ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/run_fuzz.cmake)
  set_tests_properties(pcx_fuzz PROPERTIES TIMEOUT 300 LABELS fuzz)
elseif(REVOVI_FUZZ)
  message(STATUS "REVOVI_FUZZ needs clang; the fuzzer is not built with ${CMAKE_CXX_COMPILER_ID}")
endif()
