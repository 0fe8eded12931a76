"""The return tables of the documents against the analyzer.

usage: return_tables.py REVOVI_ANALYZE SOURCE_DIR
Every document that tells the machine's return per bet (the README, the
guide, the manual pages) has a table of the five bets with the return
collecting every win and with the double-up's best play; each figure must be
what `revovi-analyze rtp --bet all` computes now, to the two decimals shown.
"""
import json
import os
import re
import subprocess
import sys

DOCUMENTS = ["README.md", "docs/guide.md", "share/revovi.6", "share/revovi-analyze.6"]
# A row: the bet, then the two returns in per cent, as a Markdown table or
# a tbl(1) row of the manual pages.
ROW = re.compile(r"^\|?\s*([1-5])\s*(?:\||\t)\s*([0-9]+\.[0-9]{2}) ?%\s*(?:\||\t)\s*([0-9]+\.[0-9]{2}) ?%\s*\|?\s*$")


def returns(analyzer, double):
    out = subprocess.run([analyzer, "rtp", "--bet", "all", "--double", double, "--json", "--threads", "2"],
                         check=True, capture_output=True, text=True).stdout
    return {row["bet"]: "%.2f" % (100 * row["return"]) for row in json.loads(out)}


def main():
    analyzer, source = sys.argv[1], sys.argv[2]
    none, best = returns(analyzer, "none"), returns(analyzer, "best")
    failed = False
    for name in DOCUMENTS:
        with open(os.path.join(source, name), encoding="utf-8") as f:
            rows = {}
            for number, line in enumerate(f, 1):
                found = ROW.match(line.rstrip("\n"))
                if found:
                    rows[int(found.group(1))] = (number, found.group(2), found.group(3))
        if sorted(rows) != [1, 2, 3, 4, 5]:
            print("FAIL %s: no return table of the five bets (rows for %s)" % (name, sorted(rows)))
            failed = True
            continue
        wrong = [(bet, number, plain, doubled) for bet, (number, plain, doubled) in sorted(rows.items())
                 if (plain, doubled) != (none[bet], best[bet])]
        for bet, number, plain, doubled in wrong:
            print("FAIL %s:%d: bet %d says %s %% and %s %%, the analyzer %s %% and %s %%"
                  % (name, number, bet, plain, doubled, none[bet], best[bet]))
        failed = failed or bool(wrong)
        if not wrong:
            print("ok   %s" % name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
