# cmake -DJS=<revovi.js> -DWASM=<revovi.wasm> -P wasm_digest.cmake
# Writes the program's SHA-256 at the end of its script, so the page can tell
# the script's own program from another build's (a server caught between two
# builds of the page).
file(SHA256 "${WASM}" digest)
file(APPEND "${JS}" "Module.revoviWasmDigest=\"${digest}\";\n")
