#!/bin/sh
# menu_screenshot.sh OUT.png: with the revovi package installed, shows its
# menu entry (the .desktop file's Name, GenericName and Icon, as a menu lists
# them) on an Xvfb display, starts the game by the entry's Exec line, goes to
# the table and captures the whole display. Needs Xvfb, xdotool and
# ImageMagick; no window manager or desktop is involved.
set -eu
out=$(realpath "$1")
entry=/usr/share/applications/revovi.desktop
[ -f "$entry" ] || { echo "menu_screenshot.sh: install the revovi package first" >&2; exit 1; }
field() { sed -n "s/^$1=//p" "$entry" | head -n 1; }
name=$(field Name)
generic=$(field GenericName)
icon=/usr/share/icons/hicolor/64x64/apps/$(field Icon).png
exec_line=$(field Exec)

work=$(mktemp -d /tmp/revovi-menu.XXXXXX)
display_number=:$((90 + $$ % 100))
Xvfb "$display_number" -screen 0 1024x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $game $panel $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
game=""; panel=""
export DISPLAY="$display_number"
sleep 1

# The entry as a menu shows it, under its category.
convert -size 300x560 xc:'#30343c' \
  -fill '#4a6fa5' -draw 'rectangle 0,0 300,44' \
  -font DejaVu-Sans-Bold -pointsize 18 -fill white -annotate +16+29 'Games' \
  -fill '#3d4452' -draw 'rectangle 0,56 300,136' \
  "$icon" -geometry +14+64 -composite \
  -font DejaVu-Sans-Bold -pointsize 20 -fill white -annotate +92+92 "$name" \
  -font DejaVu-Sans -pointsize 15 -fill '#c8ccd4' -annotate +92+118 "$generic" \
  -font DejaVu-Sans -pointsize 12 -fill '#8a909c' -annotate +16+540 "$entry" \
  "$work/panel.png"
display -geometry +20+20 -title menu "$work/panel.png" &
panel=$!

cd "$work"
# A Debian desktop session's PATH, which has /usr/games (root's has not).
PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games SDL_AUDIODRIVER=dummy $exec_line --scale 2 &
game=$!
for _ in $(seq 50); do
  window=$(xdotool search --name '^REVOVI' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "${window:-}" ] || { echo "menu_screenshot.sh: the game's window did not appear" >&2; exit 1; }
xdotool windowmove "$window" 350 60
sleep 1.5
# Title, menu 'a', 50 mk, bet 5, deal.
for key in x a e p p p p j; do xdotool key --window "$window" "$key"; sleep 0.4; done
sleep 2.5
import -window root "$out"
echo "wrote $out"
