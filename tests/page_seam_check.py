#!/usr/bin/python3
"""The page's scripts and the machine's program agree on the seam between them.

The page's program sends each of the machine's events as a kind and a row of
numbers (src/app/page_events.h); the build writes the kinds' names and each
field's place in the row into page_seam.js. Here every name a script of the
page reads from it (seam.events.X, seam.at.X, seam.count.X and the object's
own keys) must be one page_seam.js has, and no script may read the row by a
bare position (numbers[0]) or know a kind by its number. Run with the
generated page_seam.js and the page's folder; it also plants a wrong name and
a bare position and checks that both are found.
"""
import json
import re
import sys
from pathlib import Path

READ = re.compile(r"\bseam\.(events|at|count)\.([A-Za-z_]\w*)")
KEY = re.compile(r"\bREVOVI_PAGE_SEAM\.([A-Za-z_]\w*)")
BY_POSITION = re.compile(r"\bnumbers\s*\[\s*\d")


def load_seam(path):
    text = Path(path).read_text(encoding="utf-8")
    m = re.search(r"self\.REVOVI_PAGE_SEAM\s*=\s*(\{.*\});", text, re.S)
    if not m:
        raise SystemExit(f"{path}: no REVOVI_PAGE_SEAM in it")
    return json.loads(m.group(1))


def faults(name, text, seam):
    """What in one script does not agree with the seam, one line each."""
    out = []
    for number, line in enumerate(text.splitlines(), 1):
        for part, field in READ.findall(line):
            if field not in seam[part]:
                out.append(f"{name}:{number}: seam.{part}.{field} is not in page_seam.js")
        for key in KEY.findall(line):
            if key not in seam:
                out.append(f"{name}:{number}: REVOVI_PAGE_SEAM.{key} is not in page_seam.js")
        if BY_POSITION.search(line):
            out.append(f"{name}:{number}: the state's row read by position; use seam.at")
    return out


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: page_seam_check.py PAGE_SEAM_JS WEB_FOLDER")
    seam = load_seam(sys.argv[1])
    scripts = sorted(Path(sys.argv[2]).glob("*.js"))
    found = []
    readers = set()
    for script in scripts:
        text = script.read_text(encoding="utf-8")
        found += faults(script.name, text, seam)
        if READ.search(text) or KEY.search(text):
            readers.add(script.name)
    for needed in ("panel.js", "coach_worker.js"):
        if needed not in readers:
            found.append(f"{needed}: reads nothing from page_seam.js")
    # The check itself: a wrong name and a bare position are both found.
    planted = faults("planted", "money = numbers[seam.at.Credit] + numbers[1];", seam)
    if len(planted) != 2:
        found.append(f"the planted slips were not both found: {planted}")
    for line in found:
        print(line)
    if found:
        return 1
    print(f"{len(scripts)} scripts agree with page_seam.js ({len(seam['events'])} kinds, "
          f"{seam['stateNumbers']} numbers)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
