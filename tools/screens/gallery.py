"""The screens of docs/pictures.md: one whole headless session of the real program, in
each language from the same seed and keys (so the same cards), a screenshot
at every point where the machine waits for a key.

A headless run ends when its keys run out and the machine waits for another,
and writes its screenshot then; so the screen after the first n keys is the
run of those n keys, and the play of the whole session is untouched.

usage: /usr/bin/python3 tools/screens/gallery.py REVOVI DATA_DIR OUT_DIR LANG...
           writes OUT_DIR/LANG/NAME.png (640x480, as the window shows 320x200)
       /usr/bin/python3 tools/screens/gallery.py --check REVOVI DATA_DIR DIR LANG...
           exit 1 if a picture in DIR/LANG is not the one the program shows now
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

# Seed 294 deals a flush to holding 1, 4 and 5 at bet 1. Its double-up is
# called right (high, an 8), the next one wrong (low, a king), which leaves
# no money: the play-again question. 'k' there, 1 mk again, and a second win
# (three aces from holding the ace) is collected before Esc.
SEED = 294
# Each screen's keys follow the ones before (the notation of --keys).
SCREENS = [
    ("01-title", ""),
    ("02-menu", "x"),
    ("03-instructions-1", "b"),
    ("04-instructions-2", "x"),
    ("05-money", "xa"),  # the menu again, then play
    ("06-table", "a"),  # 1 mk inserted
    ("07-boss", "-"),
    ("08-deal", "-j"),  # the table again, and a deal
    ("09-holds", "145"),
    ("10-win", "j"),  # the draw: a flush, collect or double
    ("11-double-up", "t"),
    ("12-double-up-won", "s"),
    ("13-play-again", "tp"),  # doubled again and lost: no money left
    ("14-collected", "kaaj3jv"),
    ("15-closing", "\\e"),
]


def enlarged(shot):
    """The screen as a 4:3 monitor shows it, at 640x480: the 320x200 page
    with each column twice and each row two or three times (as revovi-pictures
    draws docs/pictures), the 640x400 text screen with every fifth row twice."""
    width, height = shot.size
    src = shot.tobytes()
    columns = [x * width // 640 for x in range(640)]
    rows = []
    for y in range(height):
        row = src[y * width:(y + 1) * width]
        rows.append(bytes(row[x] for x in columns))
    big = Image.frombytes("P", (640, 480), b"".join(rows[y * height // 480] for y in range(480)))
    big.putpalette(shot.getpalette())
    return big


def make(revovi, data, out, languages):
    with tempfile.TemporaryDirectory() as tmp:
        shot = os.path.join(tmp, "shot.png")
        # Nothing of the player's own (settings, a kept history) in the session.
        home = dict(os.environ, HOME=tmp, XDG_CONFIG_HOME=tmp, XDG_DATA_HOME=tmp)
        for language in languages:
            os.makedirs(os.path.join(out, language), exist_ok=True)
            keys = ""
            for name, more in SCREENS:
                keys += more
                run = subprocess.run([revovi, "--headless", "--data", data, "--lang", language,
                                      "--seed", str(SEED), "--keys", keys, "--screenshot", shot],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                     cwd=tmp, env=home)
                if run.returncode != 0:
                    sys.exit("gallery: %s %s after '%s': exit %d %s"
                             % (language, name, keys, run.returncode, run.stderr.strip()))
                with Image.open(shot) as image:
                    enlarged(image).save(os.path.join(out, language, name + ".png"), optimize=True)


def check(revovi, data, committed, languages):
    with tempfile.TemporaryDirectory() as tmp:
        make(revovi, data, tmp, languages)
        wrong = []
        for language in languages:
            names = {name + ".png" for name, _ in SCREENS}
            there = set(os.listdir(os.path.join(committed, language))) if os.path.isdir(
                os.path.join(committed, language)) else set()
            wrong += ["%s/%s: missing" % (language, n) for n in sorted(names - there)]
            wrong += ["%s/%s: no such screen" % (language, n) for n in sorted(there - names)]
            for name in sorted(names & there):
                with Image.open(os.path.join(tmp, language, name)) as a, \
                        Image.open(os.path.join(committed, language, name)) as b:
                    now, kept = a.convert("RGB"), b.convert("RGB")
                    if now.size != kept.size:
                        wrong.append("%s/%s: %dx%d, the program's %dx%d"
                                     % (language, name, *kept.size, *now.size))
                        continue
                    if now.tobytes() == kept.tobytes():
                        continue
                    differ = [i for i, (p, q) in enumerate(zip(now.getdata(), kept.getdata())) if p != q]
                    if differ:
                        x, y = differ[0] % now.size[0], differ[0] // now.size[0]
                        wrong.append("%s/%s: %d pixels differ, the first at %d,%d"
                                     % (language, name, len(differ), x, y))
        for line in wrong:
            print(line)
        if wrong:
            print("the screens in %s are not the program's: `ninja -C BUILD screens-docs`"
                  " rewrites them (look at them first)" % committed)
        return 1 if wrong else 0


def main(argv):
    checking = argv[:1] == ["--check"]
    if checking:
        argv = argv[1:]
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    revovi, data, folder = (os.path.abspath(a) for a in argv[:3])  # the runs are made elsewhere
    languages = argv[3:]
    if checking:
        return check(revovi, data, folder, languages)
    make(revovi, data, folder, languages)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
