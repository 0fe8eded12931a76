# cmake -DNODE=... -DOPTIMIZER=... -DIN=... -DOUT=... -P minify.cmake: the
# page's script IN without its comments and spaces, as OUT (the first load
# stays small; the sources stay readable).
execute_process(COMMAND "${NODE}" "${OPTIMIZER}" "${IN}" minifyWhitespace
                OUTPUT_FILE "${OUT}.tmp" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUT}.tmp")
  message(FATAL_ERROR "Could not minify ${IN}")
endif()
file(RENAME "${OUT}.tmp" "${OUT}")
