#!/bin/sh
# Every C++ file git tracks under the source tree ($1) is as .clang-format
# writes it: clang-format's dry run names each line that is not, and fails.
set -u
cd "$1" || exit 1
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is not installed (make test-deps installs it)"
  exit 1
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: no list of tracked files, nothing checked"
  exit 77
fi
git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror || {
  echo "Format these with: clang-format -i FILE ($(clang-format --version))"
  exit 1
}
