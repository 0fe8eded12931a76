# cmake -DJS=<revovi.js> -DWASM=<revovi.wasm> -P wasm_digest.cmake
# Writes the program's SHA-256 at the end of its script, so the page can tell
# the script's own program from another build's (a server caught between two
# builds of the page). And the script's first line asks the browser to
# compile every function in it at once, on its own thread while the script
# comes in, rather than each on the page's thread when first called (most are
# called at the start).
file(SHA256 "${WASM}" digest)
file(READ "${JS}" script)
file(WRITE "${JS}" "//# allFunctionsCalledOnLoad\n${script}Module.revoviWasmDigest=\"${digest}\";\n")
