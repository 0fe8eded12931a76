# Runs a fuzzer for a minute on a fresh corpus in the build tree, seeded from
# SEEDS and from the pictures in PICTURES if there are any; the source tree
# is never written.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
file(GLOB seeds ${SEEDS}/* ${PICTURES}/*.dat)
list(LENGTH seeds count)
message(STATUS "seeding the corpus with ${count} files")
if(seeds)
  file(COPY ${seeds} DESTINATION ${WORK}/corpus)
endif()
execute_process(
  COMMAND ${FUZZER} -max_total_time=60 -rss_limit_mb=2048 -max_len=70000 -print_final_stats=1
          -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzzer failed (${result}); the input is in ${WORK}/artifacts")
endif()
