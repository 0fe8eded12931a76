#!/bin/sh
# own_folders.sh COMMAND [ARGS...]: runs a test with a home, config, data,
# cache and state folder of its own, empty, and removed afterwards, so no
# tester's settings or statistics take part and none are touched.
set -eu
dir=$(mktemp -d "${TMPDIR:-/tmp}/revovi-test.XXXXXX")
trap 'rm -rf "$dir"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir "$dir/home" "$dir/config" "$dir/data" "$dir/cache" "$dir/state"
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" \
  XDG_STATE_HOME="$dir/state"
code=0
"$@" || code=$?
exit $code
