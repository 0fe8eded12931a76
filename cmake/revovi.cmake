# One place for warnings and sanitizers; every target of the project goes through it.
function(revovi_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(REVOVI_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A static library of the project, its sources named one by one.
function(revovi_library target)
  add_library(${target} STATIC ${ARGN})
  revovi_target_options(${target})
endfunction()
