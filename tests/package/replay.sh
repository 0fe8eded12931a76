#!/bin/sh
# replay.sh REVOVI [ARGS...]: plays every golden replay with the given revovi
# (extra ARGS, such as --data DIR, go to each run) and compares its trace and
# screenshot with the expected ones. Runs in a fresh folder under /tmp, so a
# program that finds its pictures finds them where it is installed or built.
# REVOVI_EMULATOR, when set, runs a program built for another machine (qemu-user).
# Its home, config and data folders are the fresh folder's own.
set -eu
revovi=$1
case $revovi in */*) revovi=$(realpath "$revovi") ;; esac
shift
replays=$(cd "$(dirname "$0")/../replays" && pwd)
work=$(mktemp -d /tmp/revovi-replay.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
failed=0
for dir in "$replays"/*/; do
  name=$(basename "$dir")
  seed=$(cat "$dir/seed" 2>/dev/null || echo 0)
  code=0
  (cd "$work" && ${REVOVI_EMULATOR:-} "$revovi" --headless --seed "${seed:-0}" --keys-file "$dir/keys" \
     --trace "$work/$name.trace" --screenshot "$work/$name.png" "$@") >/dev/null || code=$?
  if ! cmp -s "$work/$name.trace" "$dir/expected.trace"; then
    echo "replay $name: the trace differs (exit $code)"; failed=1
  elif ! cmp -s "$work/$name.png" "$dir/expected.png"; then
    echo "replay $name: the screen differs"; failed=1
  else
    echo "replay $name: same trace and screen"
  fi
done
exit $failed
