# The fuzzers (clang's libFuzzer), each with a bounded ctest run on a fresh
# corpus seeded from files of its own: the picture decoder (and the game's
# pictures when they have been built), the record's line reader with the
# review, the statistics' history reader and the settings reader.
if(REVOVI_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # The code under test is compiled in, so libFuzzer's main meets no gtest
  # main and its coverage is seen; what else it calls comes from the
  # libraries (the linker takes the compiled-in files' symbols first).
  function(revovi_fuzzer name)
    cmake_parse_arguments(F "" "SEEDS;EXTRA_SEEDS;SECONDS;MAX_LEN" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name}.cpp ${F_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    revovi_target_options(${name})
    # Optimised even in a debug build: the run is bounded by time, so speed is coverage.
    target_compile_options(${name} PRIVATE -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    add_test(NAME ${name}
      COMMAND ${REVOVI_OWN_FOLDERS} ${CMAKE_COMMAND}
        -DFUZZER=$<TARGET_FILE:${name}>
        -DSEEDS=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${F_SEEDS}
        -DEXTRA_SEEDS=${F_EXTRA_SEEDS}
        -DSECONDS=${F_SECONDS}
        -DMAX_LEN=${F_MAX_LEN}
        -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${name}_run
        -P ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/run_fuzz.cmake)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
  endfunction()

  revovi_fuzzer(pcx_fuzz SOURCES ${PROJECT_SOURCE_DIR}/src/display/pcx.cpp
                SEEDS seeds EXTRA_SEEDS "${PROJECT_BINARY_DIR}/data/*.dat" SECONDS 60 MAX_LEN 70000)
  revovi_fuzzer(record_fuzz
                SOURCES ${PROJECT_SOURCE_DIR}/src/coach/record.cpp ${PROJECT_SOURCE_DIR}/src/coach/review.cpp
                        ${PROJECT_SOURCE_DIR}/src/coach/session.cpp ${PROJECT_SOURCE_DIR}/src/coach/hand_log.cpp
                LIBS revovi_coach nlohmann_json::nlohmann_json
                SEEDS record_seeds SECONDS 30 MAX_LEN 4096)
  revovi_fuzzer(history_fuzz SOURCES ${PROJECT_SOURCE_DIR}/src/coach/history.cpp
                LIBS revovi_coach nlohmann_json::nlohmann_json
                SEEDS history_seeds SECONDS 30 MAX_LEN 4096)
  revovi_fuzzer(settings_fuzz SOURCES ${PROJECT_SOURCE_DIR}/src/app/settings.cpp LIBS revovi_platform
                SEEDS settings_seeds SECONDS 30 MAX_LEN 4096)
elseif(REVOVI_FUZZ)
  message(STATUS "REVOVI_FUZZ needs clang; the fuzzers are not built with ${CMAKE_CXX_COMPILER_ID}")
endif()
