# cmake -DNODE=... -DOPTIMIZER=... -DIN=... -DOUT=... -P minify.cmake: the
# page's scripts IN (a,b,...: one after the other, in that order), or its
# index.html, style sheet and scripts IN (page,sheet,a,b,...: the sheet goes
# in the page in place of its link, the scripts in place of
# <script src="page.js">), without comments and spaces, as OUT (the first
# load stays small; the sources stay readable). Scripts go through
# emscripten's own optimizer; the style sheet loses its comments and the
# spaces around braces, semicolons and commas.
function(minify_scripts sources out)
  file(WRITE "${out}.all" "")
  foreach(source ${sources})
    file(READ "${source}" text)
    file(APPEND "${out}.all" "${text}\n")
  endforeach()
  execute_process(COMMAND "${NODE}" "${OPTIMIZER}" "${out}.all" minifyWhitespace
                  OUTPUT_FILE "${out}.tmp" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE "${out}.tmp" "${out}.all")
    message(FATAL_ERROR "Could not minify ${sources}")
  endif()
  file(REMOVE "${out}.all")
  # Every function compiled at once, off the page's thread (see wasm_digest.cmake).
  file(READ "${out}.tmp" script)
  file(WRITE "${out}.tmp" "//# allFunctionsCalledOnLoad\n${script}")
endfunction()

string(REPLACE "," ";" sources "${IN}")
if(OUT MATCHES "\\.html$")
  list(POP_FRONT sources page sheet)
  file(READ "${sheet}" css)
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" css "${css}")
  string(REGEX REPLACE "[ \t\r\n]+" " " css "${css}")
  string(REGEX REPLACE " ?([{};,]) ?" "\\1" css "${css}")
  string(STRIP "${css}" css)
  file(READ "${page}" html)
  get_filename_component(name "${sheet}" NAME)
  set(link "<link rel=\"stylesheet\" href=\"${name}\">")
  set(tag "<script src=\"page.js\"></script>")
  foreach(wanted link tag)
    string(FIND "${html}" "${${wanted}}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${page} has no ${${wanted}}")
    endif()
  endforeach()
  minify_scripts("${sources}" "${OUT}.js")
  file(READ "${OUT}.js.tmp" script)
  file(REMOVE "${OUT}.js.tmp")
  # Inside the page, a script must not end its own element early.
  string(TOLOWER "${script}" lower)
  foreach(cut "</script" "<!--")
    string(FIND "${lower}" "${cut}" at)
    if(at GREATER_EQUAL 0)
      message(FATAL_ERROR "A script of ${page} writes ${cut}, which the page would read as its own")
    endif()
  endforeach()
  string(REPLACE "${link}" "<style>${css}</style>" html "${html}")
  string(REPLACE "${tag}" "<script>${script}</script>" html "${html}")
  file(WRITE "${OUT}.tmp" "${html}")
else()
  minify_scripts("${sources}" "${OUT}")
endif()
file(RENAME "${OUT}.tmp" "${OUT}")
