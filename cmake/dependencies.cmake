# Every library the build uses, found once, here; the folders below only
# link the targets. Each line names the Debian package that brings it: the
# Makefile's lists install them, and debian/control's Build-Depends names
# those the package's build needs; "(make test)" marks the ones only the
# tests and the benchmarks need. tests/dependencies_test.py holds the three
# to one another.
#
# The browser build finds none of them: it has no PNG files, no threads and
# no command line, and takes nlohmann/json's headers from /usr/include
# itself (src/CMakeLists.txt).
if(EMSCRIPTEN)
  return()
endif()

find_package(PNG REQUIRED)               # libpng-dev
find_package(Threads REQUIRED)           # (the C library)
find_package(nlohmann_json 3 REQUIRED)   # nlohmann-json3-dev
find_package(CLI11 REQUIRED)             # libcli11-dev
# The catalogues' reader of the build step that turns po/*.po into tables
# (cmake/FindGettextPo.cmake), and msgfmt and msgcmp for their checks.
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")
find_package(GettextPo REQUIRED)         # libgettextpo-dev
if(REVOVI_DESKTOP)
  find_package(SDL2 REQUIRED)            # libsdl2-dev
  find_package(X11 REQUIRED)             # libx11-dev (its headers: the library is loaded)
  # SDL reaches the sound card through ALSA on Linux: linked only to keep
  # ALSA's own error lines off stderr.
  find_package(ALSA QUIET)               # libasound2-dev
endif()
if(REVOVI_TESTS)
  find_package(GTest REQUIRED)           # libgtest-dev (make test)
  find_package(Gettext REQUIRED)         # gettext (make test)
endif()
if(REVOVI_BENCH)
  find_package(benchmark REQUIRED)       # libbenchmark-dev (make test)
endif()
