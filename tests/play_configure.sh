#!/bin/sh
# play_configure.sh SOURCE: `make play`'s configure step works without the
# tests' and the benchmark's libraries, which `make play` does not install.
# The step is taken from the Makefile itself (make -n) and run in a folder of
# its own with GoogleTest and Google Benchmark made unfindable.
set -eu
src=$1
dir=$(mktemp -d /tmp/revovi-play-configure.XXXXXX)
trap 'rm -rf "$dir"' EXIT
step=$(make -s -n -C "$src" play BUILD="$dir/build" | grep -E '^cmake -S [^ ]+ -B ' | grep -v -- '--build' | head -n 1)
[ -n "$step" ] || { echo "FAIL: no configure step in make -n play"; exit 1; }
echo "$step"
cd "$src"
if ! sh -c "$step -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON" \
     >"$dir/log" 2>&1; then
  cat "$dir/log"
  echo "FAIL: make play's configure step needs the tests' or the benchmark's libraries"
  exit 1
fi
echo ok
