# cmake -DNODE=... -DOPTIMIZER=... -DIN=... -DOUT=... -P minify.cmake: the
# page's style sheet IN, or its scripts IN (a,b,...: one after the other, in
# that order), without comments and spaces, as OUT (the first load stays
# small; the sources stay readable). Scripts go through emscripten's own
# optimizer; the style sheet loses its comments and the spaces around braces,
# semicolons and commas.
if(IN MATCHES "\\.css$")
  file(READ "${IN}" css)
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" css "${css}")
  string(REGEX REPLACE "[ \t\r\n]+" " " css "${css}")
  string(REGEX REPLACE " ?([{};,]) ?" "\\1" css "${css}")
  string(STRIP "${css}" css)
  file(WRITE "${OUT}.tmp" "${css}\n")
else()
  string(REPLACE "," ";" sources "${IN}")
  file(WRITE "${OUT}.all" "")
  foreach(source ${sources})
    file(READ "${source}" text)
    file(APPEND "${OUT}.all" "${text}\n")
  endforeach()
  execute_process(COMMAND "${NODE}" "${OPTIMIZER}" "${OUT}.all" minifyWhitespace
                  OUTPUT_FILE "${OUT}.tmp" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE "${OUT}.tmp" "${OUT}.all")
    message(FATAL_ERROR "Could not minify ${IN}")
  endif()
  file(REMOVE "${OUT}.all")
endif()
file(RENAME "${OUT}.tmp" "${OUT}")
