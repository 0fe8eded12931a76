#!/bin/sh
# check.sh DEB_FOLDER: checks the Debian package built by `make deb`:
# lintian, the menu entry, the AppStream metainfo and the manual pages as
# shipped, and the golden replays played by the unpacked package's own
# program with its own pictures (no root needed); then, as root with apt,
# installs it, plays the replays from /tmp with the installed files only, and
# removes it, leaving nothing behind.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
deb=$(ls "$1"/revovi_*.deb | grep -v dbgsym | head -n 1)
fail=0
ok() { echo "ok   $*"; }
bad() { echo "FAIL $*"; fail=1; }
skip() { echo "skip $*"; }

tree=$(mktemp -d /tmp/revovi-package.XXXXXX)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) KiB installed"

if command -v lintian >/dev/null 2>&1; then
  # Info tags are shown too; warnings and errors fail (overrides explain the rest).
  if lintian --info --fail-on error,warning "$deb"; then ok "lintian"; else bad "lintian"; fi
else skip "lintian: not installed"; fi

if command -v desktop-file-validate >/dev/null 2>&1; then
  out=$(desktop-file-validate "$tree/usr/share/applications/revovi.desktop" 2>&1) && [ -z "$out" ] &&
    ok "desktop-file-validate" || { echo "$out"; bad "desktop-file-validate"; }
else skip "desktop-file-validate: not installed"; fi

if command -v appstreamcli >/dev/null 2>&1; then
  # The ID is the package's name, as Debian names the menu entry: a reverse
  # domain name needs a domain the project holds.
  if appstreamcli validate --no-net --strict --override=cid-desktopapp-is-not-rdns=pedantic \
       "$tree/usr/share/metainfo/revovi.metainfo.xml"; then ok "appstreamcli validate"
  else bad "appstreamcli validate"; fi
else skip "appstreamcli: not installed"; fi

if command -v man >/dev/null 2>&1; then
  for page in "$tree"/usr/share/man/man6/*.6.gz; do
    out=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null) && [ -z "$out" ] &&
      ok "man --warnings $(basename "$page")" || { echo "$out"; bad "man --warnings $(basename "$page")"; }
  done
else skip "man: not installed"; fi

if command -v lexgrog >/dev/null 2>&1; then
  # What `man -k poker` (apropos) finds: the NAME lines as mandb reads them.
  for page in revovi revovi-analyze; do
    lexgrog "$tree/usr/share/man/man6/$page.6.gz" | grep -q "\"$page - .*poker" &&
      ok "man -k poker finds $page(6)" || bad "man -k poker does not find $page(6)"
  done
else skip "lexgrog: not installed"; fi

if command -v hardening-check >/dev/null 2>&1; then
  # The build flags of bookworm's dpkg-buildflags: control flow protection
  # is not among them.
  if hardening-check --quiet --nocfprotection "$tree/usr/games/revovi" "$tree/usr/games/revovi-analyze"; then
    ok "hardening-check: PIE, stack protector, fortify, relro, bindnow"
  else bad "hardening-check"; fi
else skip "hardening-check: not installed"; fi

. "$here/cabinet_start.sh"

# The menu entry names an icon and a program that the package ships.
grep -qx 'Icon=revovi' "$tree/usr/share/applications/revovi.desktop" &&
  [ -f "$tree/usr/share/icons/hicolor/48x48/apps/revovi.png" ] && [ -x "$tree/usr/games/revovi" ] &&
  ok "the menu entry's icon and program are in the package" || bad "the menu entry's icon or program is missing"

# The player's guide, with every picture it shows beside it.
doc="$tree/usr/share/doc/revovi"
if [ -f "$doc/guide.md" ]; then
  missing=""
  for picture in $(grep -o '!\[[^]]*\]([^)]*)' "$doc/guide.md" | sed 's/.*(\(.*\))/\1/'); do
    [ -f "$doc/$picture" ] || missing="$missing $picture"
  done
  if [ -n "$missing" ]; then bad "the guide's pictures missing from the package:$missing"
  elif ! grep -q '^## What it pays back' "$doc/guide.md"; then bad "the guide has no return table"
  else ok "the guide /usr/share/doc/revovi/guide.md and its pictures"; fi
else bad "no guide in /usr/share/doc/revovi"; fi
[ -f "$doc/NEWS.md" ] && ok "what is new, /usr/share/doc/revovi/NEWS.md" || bad "no NEWS.md in /usr/share/doc/revovi"

# The unpacked program finds the pictures unpacked beside it, as the
# installed one does; a home of its own, so no player's data folder takes part.
mkdir "$tree/unpacked-home"
if HOME="$tree/unpacked-home" XDG_DATA_HOME= XDG_CONFIG_HOME= "$here/replay.sh" "$tree/usr/games/revovi"; then
  ok "the unpacked package's revovi plays every replay with the package's own pictures"
else bad "the unpacked package's replays"; fi

# Both sets of pictures: the machine's Finnish ones, and the English ones in
# en/, which the unpacked program shows with --lang en.
games="$tree/usr/share/games/revovi"
missing=""
for name in pok3.dat menu.dat ohje.dat ohje2.dat raha.dat revovi2.dat; do
  [ -f "$games/$name" ] || missing="$missing $name"
  [ -f "$games/en/$name" ] || missing="$missing en/$name"
done
if [ -n "$missing" ]; then bad "pictures missing from /usr/share/games/revovi:$missing"
else
  for lang in fi en; do
    (cd "$tree" && HOME="$tree/unpacked-home" XDG_DATA_HOME= XDG_CONFIG_HOME= "$tree/usr/games/revovi" --headless --lang $lang \
       --keys x --screenshot "$tree/menu-$lang.png" >/dev/null) || true
  done
  if [ -s "$tree/menu-fi.png" ] && [ -s "$tree/menu-en.png" ] && ! cmp -s "$tree/menu-fi.png" "$tree/menu-en.png"; then
    ok "both sets of pictures, Finnish and en/, the English menu shown with --lang en"
  else bad "the unpacked program does not show the English menu with --lang en"; fi
fi

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
  skip "install with apt, play, remove: needs root and apt-get"
elif dpkg-query -W -f='${Status}' revovi 2>/dev/null | grep -q 'ok installed'; then
  skip "install with apt, play, remove: a revovi package is installed here already"
else
  apt="apt-get -y -q -o DPkg::Lock::Timeout=300"
  trap 'DEBIAN_FRONTEND=noninteractive $apt purge revovi >/dev/null 2>&1 || true; rm -rf "$tree"' EXIT
  if DEBIAN_FRONTEND=noninteractive $apt install --no-install-recommends "$(realpath "$deb")" >"$tree/apt.log" 2>&1
  then ok "apt-get install ./$(basename "$deb")"
  else cat "$tree/apt.log"; bad "apt-get install"; fi
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' /usr/share/applications/revovi.desktop)
  [ "$(PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games command -v "$exec_name")" = /usr/games/revovi ] &&
    ok "the menu entry starts /usr/games/revovi" || bad "the menu entry's Exec=$exec_name is not /usr/games/revovi"
  # A home of its own, so no player's data folder takes part.
  if HOME="$tree/home" XDG_DATA_HOME= XDG_CONFIG_HOME= "$here/replay.sh" /usr/games/revovi; then
    ok "the installed revovi plays every replay from /tmp with the installed pictures"
  else bad "the installed revovi's replays"; fi
  if DEBIAN_FRONTEND=noninteractive $apt purge revovi >"$tree/apt.log" 2>&1; then ok "apt-get purge revovi"
  else cat "$tree/apt.log"; bad "apt-get purge"; fi
  left=""
  for path in /usr/games/revovi /usr/games/revovi-analyze /usr/share/games/revovi \
              /usr/share/applications/revovi.desktop /usr/share/icons/hicolor/48x48/apps/revovi.png \
              /usr/share/man/man6/revovi.6.gz /usr/share/metainfo/revovi.metainfo.xml /usr/share/doc/revovi; do
    [ -e "$path" ] && left="$left $path"
  done
  if [ -z "$left" ] && ! dpkg-query -W revovi >/dev/null 2>&1; then ok "removed cleanly"
  else bad "left behind:$left"; fi
fi
exit $fail
