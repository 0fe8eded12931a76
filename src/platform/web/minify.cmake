# cmake -DNODE=... -DOPTIMIZER=... -DIN=... -DOUT=... -P minify.cmake: the
# page's scripts IN (a,b,...: one after the other, in that order), or its
# index.html and style sheet IN (page,sheet: the sheet goes in the page in
# place of its link), without comments and spaces, as OUT (the first load
# stays small; the sources stay readable). Scripts go through emscripten's
# own optimizer; the style sheet loses its comments and the spaces around
# braces, semicolons and commas.
if(OUT MATCHES "\\.html$")
  string(REPLACE "," ";" sources "${IN}")
  list(GET sources 0 page)
  list(GET sources 1 sheet)
  file(READ "${sheet}" css)
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" css "${css}")
  string(REGEX REPLACE "[ \t\r\n]+" " " css "${css}")
  string(REGEX REPLACE " ?([{};,]) ?" "\\1" css "${css}")
  string(STRIP "${css}" css)
  file(READ "${page}" html)
  get_filename_component(name "${sheet}" NAME)
  set(link "<link rel=\"stylesheet\" href=\"${name}\">")
  string(FIND "${html}" "${link}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${page} has no ${link}")
  endif()
  string(REPLACE "${link}" "<style>${css}</style>" html "${html}")
  file(WRITE "${OUT}.tmp" "${html}")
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
  # Every function compiled at once, off the page's thread (see wasm_digest.cmake).
  file(READ "${OUT}.tmp" script)
  file(WRITE "${OUT}.tmp" "//# allFunctionsCalledOnLoad\n${script}")
endif()
file(RENAME "${OUT}.tmp" "${OUT}")
