# The fuzzers (clang's libFuzzer), each with a bounded ctest run on a fresh
# corpus seeded from files of its own: the picture decoder (and the game's
# pictures when they have been built), the record's line reader with the
# review, the statistics' history reader, the drill's progress reader, the
# settings reader, the strategy card's reader with its check of every deal,
# the [pad] and [cabinet] bindings, --keys-file with the game it plays, and
# classify's input.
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
  revovi_fuzzer(drill_progress_fuzz SOURCES ${PROJECT_SOURCE_DIR}/src/practice/drill.cpp
                LIBS revovi_practice nlohmann_json::nlohmann_json
                SEEDS drill_progress_seeds SECONDS 20 MAX_LEN 4096)
  revovi_fuzzer(settings_fuzz SOURCES ${PROJECT_SOURCE_DIR}/src/app/settings.cpp LIBS revovi_platform
                SEEDS settings_seeds SECONDS 30 MAX_LEN 4096)
  revovi_fuzzer(strategy_card_fuzz
                SOURCES ${PROJECT_SOURCE_DIR}/src/coach/strategy_card.cpp ${PROJECT_SOURCE_DIR}/src/odds/strategy.cpp
                LIBS revovi_coach nlohmann_json::nlohmann_json
                SEEDS strategy_card_seeds SECONDS 40 MAX_LEN 16384)
  revovi_fuzzer(pad_bindings_fuzz
                SOURCES ${PROJECT_SOURCE_DIR}/src/platform/desktop/pad_layout.cpp
                        ${PROJECT_SOURCE_DIR}/src/platform/desktop/coin_pulses.cpp ${PROJECT_SOURCE_DIR}/src/app/settings.cpp
                LIBS revovi_platform
                SEEDS pad_bindings_seeds SECONDS 20 MAX_LEN 2048)
  # The game's picture files are what the run shows.
  revovi_fuzzer(keys_file_fuzz
                SOURCES ${PROJECT_SOURCE_DIR}/src/app/options.cpp ${PROJECT_SOURCE_DIR}/src/platform/keys.cpp
                LIBS revovi_app revovi_headless
                SEEDS keys_file_seeds SECONDS 30 MAX_LEN 512)
  target_compile_definitions(keys_file_fuzz PRIVATE REVOVI_FUZZ_DATA="${PROJECT_BINARY_DIR}/data")
  add_dependencies(keys_file_fuzz revovi_pictures_data)
  revovi_fuzzer(classify_fuzz
                SOURCES ${PROJECT_SOURCE_DIR}/src/analyze/classify.cpp ${PROJECT_SOURCE_DIR}/src/analyze/stream_io.cpp
                LIBS revovi_payout CLI11::CLI11
                SEEDS classify_seeds SECONDS 20 MAX_LEN 1024)
elseif(REVOVI_FUZZ)
  message(STATUS "REVOVI_FUZZ needs clang; the fuzzers are not built with ${CMAKE_CXX_COMPILER_ID}")
endif()
