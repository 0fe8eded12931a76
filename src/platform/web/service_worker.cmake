# cmake -DWEB=<folder> -DTEMPLATE=<sw.js> -DFILES=<a;b;...> -P service_worker.cmake
# Writes WEB/sw.js with the SHA-256 of every file it keeps; the build's id is
# a hash of those, so a change to any file makes a new cache.
set(REVOVI_SW_FILES "{")
set(separator "")
foreach(f ${FILES})
  file(SHA256 "${WEB}/${f}" digest)
  string(APPEND REVOVI_SW_FILES "${separator}\n  '${f}': '${digest}'")
  set(separator ",")
endforeach()
string(APPEND REVOVI_SW_FILES "\n}")
string(SHA256 all "${REVOVI_SW_FILES}")
string(SUBSTRING "${all}" 0 16 REVOVI_BUILD_ID)
configure_file("${TEMPLATE}" "${WEB}/sw.js" @ONLY)
# Its comments stay in the source: whole-line ones are left out of what the
# browser downloads.
file(READ "${WEB}/sw.js" text)
string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "" text "${text}")
file(WRITE "${WEB}/sw.js" "${text}")
