"""The return table of the guide against the analyzer, and no copy elsewhere.

usage: return_tables.py REVOVI_ANALYZE SOURCE_DIR
The machine's return per bet is told once, in the guide's table of the five
bets with the return collecting every win and with the double-up's best
play; each figure must be what `revovi-analyze rtp --bet all` computes now,
to the two decimals shown. The README and the manual pages point at it: a
table row of returns in one of them is a second copy, and fails.
"""
import json
import os
import re
import subprocess
import sys

TABLE = "docs/guide.md"
POINTERS = ["README.md", "HACKING.md", "share/revovi.6", "share/revovi-analyze.6"]
# A row: the bet, then the two returns in per cent, as a Markdown table or
# a tbl(1) row of the manual pages.
ROW = re.compile(r"^\|?\s*([1-5])\s*(?:\||\t)\s*([0-9]+\.[0-9]{2}) ?%\s*(?:\||\t)\s*([0-9]+\.[0-9]{2}) ?%\s*\|?\s*$")


def returns(analyzer, double):
    out = subprocess.run([analyzer, "rtp", "--bet", "all", "--double", double, "--json", "--threads", "2"],
                         check=True, capture_output=True, text=True).stdout
    return {row["bet"]: "%.2f" % (100 * row["return"]) for row in json.loads(out)}


def table_rows(source, name):
    """The return rows of one document: bet -> (line number, plain, doubled)."""
    rows = {}
    with open(os.path.join(source, name), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            found = ROW.match(line.rstrip("\n"))
            if found:
                rows[int(found.group(1))] = (number, found.group(2), found.group(3))
    return rows


def main():
    analyzer, source = sys.argv[1], sys.argv[2]
    none, best = returns(analyzer, "none"), returns(analyzer, "best")
    failed = False
    rows = table_rows(source, TABLE)
    if sorted(rows) != [1, 2, 3, 4, 5]:
        print("FAIL %s: no return table of the five bets (rows for %s)" % (TABLE, sorted(rows)))
        failed = True
    for bet, (number, plain, doubled) in sorted(rows.items()):
        if (plain, doubled) != (none[bet], best[bet]):
            print("FAIL %s:%d: bet %d says %s %% and %s %%, the analyzer %s %% and %s %%"
                  % (TABLE, number, bet, plain, doubled, none[bet], best[bet]))
            failed = True
    for name in POINTERS:
        for bet, (number, _, _) in sorted(table_rows(source, name).items()):
            print("FAIL %s:%d: a copy of the return table (bet %d); point at the guide's instead" % (name, number, bet))
            failed = True
    if not failed:
        print("ok   %s, and no copy in %s" % (TABLE, ", ".join(POINTERS)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
