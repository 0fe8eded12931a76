#!/bin/sh
# The catalogues against the code: every .po file passes gettext's own check,
# and every text the code and the page mark for translation has a
# translation in every catalogue (msgcmp).
#   tests/po_check.sh SOURCE_DIR WORK_DIR
set -eu
src=$1
work=$2
mkdir -p "$work"
pot="$work/revovi.pot"
cd "$src"
# The texts of the program (ScreenText, PlainText) and of the page (t()).
find src tools -name '*.cpp' -o -name '*.h' | LC_ALL=C sort > "$work/cpp-files"
xgettext --from-code=UTF-8 --language=C++ -k -kScreenText:1c,2 -kPlainText:1c,2 -kPluralText:1c,2,3 \
  --files-from="$work/cpp-files" -o "$pot.cpp"
find web -maxdepth 1 -name '*.js' | LC_ALL=C sort > "$work/js-files"
if [ -s "$work/js-files" ]; then
  xgettext --from-code=UTF-8 --language=JavaScript -k -kt:1c,2 --files-from="$work/js-files" -o "$pot.js"
fi
if [ -f "$pot.js" ]; then msgcat --use-first "$pot.cpp" "$pot.js" -o "$pot"; else cp "$pot.cpp" "$pot"; fi
status=0
for po in po/*.po; do
  if ! msgfmt --check --output-file=/dev/null "$po"; then
    echo "$po: msgfmt --check fails"
    status=1
  fi
  if ! msgcmp "$po" "$pot" 2>"$work/msgcmp.out"; then
    grep -v 'warning: this message is not used' "$work/msgcmp.out" || true
    echo "$po: the texts above have no translation (msgmerge --update $po $pot adds them)"
    status=1
  fi
done
exit $status
