# Sourced by check.sh and check_cross.sh with $tree the unpacked package and
# ok/bad/skip defined: the programs start on a console without X (no
# libX11 of their own), and the cabinet's unit is shipped, not enabled.
for program in revovi revovi-analyze; do
  if readelf -d "$tree/usr/games/$program" | grep -q 'NEEDED.*libX11'; then
    bad "$program links libX11: it cannot start without an X server's library"
  else ok "$program does not link libX11 (readelf -d)"; fi
done
unit="$tree/lib/systemd/system/revovi-cabinet.service"
if [ ! -f "$unit" ]; then bad "no revovi-cabinet.service in /lib/systemd/system"
elif ! grep -qx 'ExecStart=/usr/games/revovi --cabinet' "$unit"; then bad "the cabinet's unit does not start /usr/games/revovi --cabinet"
elif [ -n "$(find "$tree/etc" -name 'revovi-cabinet.service' 2>/dev/null)" ]; then bad "the cabinet's unit is enabled"
else ok "revovi-cabinet.service is shipped and starts /usr/games/revovi --cabinet"; fi
