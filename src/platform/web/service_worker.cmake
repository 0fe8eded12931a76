# cmake -DWEB=<folder> -DTEMPLATE=<sw.js> -DFILES=<a;b;...> -DLATER=<c;...> -P service_worker.cmake
# Writes WEB/sw.js with the SHA-256 of every file it keeps: FILES from its
# install on, LATER once the page has fetched them. The build's id is a hash
# of those, so a change to any file makes a new cache.
function(digests var files)
  set(map "{")
  set(separator "")
  foreach(f ${files})
    file(SHA256 "${WEB}/${f}" digest)
    string(APPEND map "${separator}\n  '${f}': '${digest}'")
    set(separator ",")
  endforeach()
  string(APPEND map "\n}")
  set(${var} "${map}" PARENT_SCOPE)
endfunction()
digests(REVOVI_SW_FILES "${FILES}")
digests(REVOVI_SW_LATER "${LATER}")
string(SHA256 all "${REVOVI_SW_FILES}${REVOVI_SW_LATER}")
string(SUBSTRING "${all}" 0 16 REVOVI_BUILD_ID)
configure_file("${TEMPLATE}" "${WEB}/sw.js" @ONLY)
# Its comments stay in the source: whole-line ones are left out of what the
# browser downloads.
file(READ "${WEB}/sw.js" text)
string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "" text "${text}")
file(WRITE "${WEB}/sw.js" "${text}")
