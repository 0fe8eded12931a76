# One place for warnings and sanitizers; every target of the project goes through it.
function(revovi_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(REVOVI_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A static library of the project, its sources named one by one. Beside it a
# program that links every object of it and only the libraries it links: a
# call into a floor above it (or any floor it does not link) is refused by
# the linker, not only by layers_test.
function(revovi_library target)
  add_library(${target} STATIC ${ARGN})
  revovi_target_options(${target})
  if(NOT EMSCRIPTEN)
    add_executable(${target}_links ${PROJECT_SOURCE_DIR}/cmake/links_alone.cpp)
    revovi_target_options(${target}_links)
    target_link_libraries(${target}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
    revovi_target_options(${target}_links)
  endif()
endfunction()
