#!/bin/sh
# check_cross.sh DEB_FOLDER [BUILD]: checks the arm64 package that
# `make deb-arm64` cross-builds: lintian, the hardening of its programs, that
# they are arm64 programs; that its pictures are the same bytes as the native
# build's in BUILD/data (when there); and that its program, run under
# qemu-user from the unpacked package with its own pictures, plays every
# golden replay to the same trace and screen as on amd64.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
deb=$(ls "$1"/revovi_*_arm64.deb | head -n 1)
build=${2:-}
fail=0
ok() { echo "ok   $*"; }
bad() { echo "FAIL $*"; fail=1; }
skip() { echo "skip $*"; }

tree=$(mktemp -d /tmp/revovi-package-arm64.XXXXXX)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) KiB installed"

if command -v lintian >/dev/null 2>&1; then
  if lintian --info --fail-on error,warning "$deb"; then ok "lintian"; else bad "lintian"; fi
else skip "lintian: not installed"; fi

if command -v hardening-check >/dev/null 2>&1; then
  # Its stack clash look reads x86 disassembly only: for arm64 it says
  # "unknown" and does not fail, and the host's objdump complains.
  if out=$(hardening-check --quiet --nocfprotection "$tree/usr/games/revovi" "$tree/usr/games/revovi-analyze" 2>&1); then
    ok "hardening-check: PIE, stack protector, fortify, relro, bindnow"
  else echo "$out"; bad "hardening-check"; fi
else skip "hardening-check: not installed"; fi

. "$here/cabinet_start.sh"

for program in revovi revovi-analyze; do
  machine=$(od -An -t u2 -j 18 -N 2 "$tree/usr/games/$program" | tr -d ' ')
  # e_machine 183 is AArch64.
  [ "$machine" = 183 ] && ok "$program is an arm64 program" || bad "$program: ELF machine $machine, not arm64"
done

if [ -n "$build" ] && [ -d "$build/data" ]; then
  same=1
  for picture in "$tree"/usr/share/games/revovi/*.dat; do
    cmp -s "$picture" "$build/data/$(basename "$picture")" || { echo "$(basename "$picture") differs"; same=0; }
  done
  [ $same = 1 ] && ok "the pictures are the native build's, byte for byte" || bad "the pictures differ from $build/data"
else skip "the pictures against the native build's: no $build/data"; fi

emulator=/usr/bin/qemu-aarch64-static
if [ -x "$emulator" ]; then
  # A home of its own, so no player's data folder takes part.
  if HOME="$tree/home" XDG_DATA_HOME= XDG_CONFIG_HOME= REVOVI_EMULATOR=$emulator \
       "$here/replay.sh" "$tree/usr/games/revovi"; then
    ok "the arm64 revovi plays every replay under qemu-user with the package's pictures"
  else bad "the arm64 revovi's replays under qemu-user"; fi
else bad "no $emulator to run the arm64 program"; fi
exit $fail
