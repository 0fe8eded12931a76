#!/bin/sh
# The cabinet's systemd unit as the package installs it, checked by
# systemd-analyze verify with the game it starts pointed at the build's.
# usage: systemd_unit.sh UNIT.in REVOVI
set -eu
unit_in=$1 revovi=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sed "s|@REVOVI_GAME_PATH@|$revovi|" "$unit_in" > "$dir/revovi-cabinet.service"
if grep -q '@[A-Z_]*@' "$dir/revovi-cabinet.service"; then
  echo "a placeholder is left in the unit" >&2
  exit 1
fi
# Every finding is a failure, warnings too.
out=$(systemd-analyze verify --man=no "$dir/revovi-cabinet.service" 2>&1) || { echo "$out" >&2; exit 1; }
if [ -n "$out" ]; then
  echo "$out" >&2
  exit 1
fi
# And the check finds a slip planted in it.
sed 's/^Restart=.*/Restart=sometimes/' "$dir/revovi-cabinet.service" > "$dir/slip.service"
if [ -z "$(systemd-analyze verify --man=no "$dir/slip.service" 2>&1)" ]; then
  echo "systemd-analyze verify passed a unit with a bad Restart= line" >&2
  exit 1
fi
echo "revovi-cabinet.service verified"
