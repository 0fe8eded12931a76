#!/bin/sh
# revovi-po-table on small catalogues: the browser's programs find a text by
# its Finnish form alone, so one Finnish text with two translations outside
# the page's own places is refused with a message naming both places; the
# page's places may differ; the machine's drawn texts go out in code page 437.
#   tests/po_table_check.sh REVOVI_PO_TABLE WORK_DIR
set -eu
tool=$1
work=$2
mkdir -p "$work"
# A catalogue's header, as po/en.po has it.
header() { sed -n '/^msgid ""/,/^$/p' "$(dirname "$0")/../po/en.po"; }
entry() { printf 'msgctxt "%s"\nmsgid "%s"\nmsgstr "%s"\n\n' "$1" "$2" "$3"; }
status=0
fail() { echo "po_table_check: $*"; status=1; }

{ header; entry coach.double-label.high Suuri "S high"; entry coach.other Suuri High; } > "$work/en.po"
if "$tool" "$work/out.cpp" "$work/out.js" "$work/en.po" 2> "$work/err"; then
  fail "two translations of one Finnish text were taken"
elif ! grep -q '"Suuri" has two translations (coach.double-label.high, coach.other)' "$work/err"; then
  fail "no message naming the two places: $(cat "$work/err")"
fi

{ header; entry coach.double-label.high Suuri "S high"; entry page.button.s Suuri High
  entry closing.thanks "REVOVI - kiitos pelistä!" "REVOVI - thank you for playing!"; } > "$work/en.po"
if ! "$tool" "$work/out.cpp" "$work/out.js" "$work/en.po" 2> "$work/err"; then
  fail "the page's own place was held to the programs' texts: $(cat "$work/err")"
fi
grep -q '"REVOVI - kiitos pelist\\u0084!", "REVOVI - thank you for playing!"' "$work/out.js" ||
  fail "the drawn texts are not in code page 437 in the page's script"
grep -q 'High' "$work/out.js" && ! sed -n '/REVOVI_SCREEN_TEXTS/,$p' "$work/out.js" | grep -q '"High"' ||
  fail "the page's own texts went into the programs' table"
exit $status
