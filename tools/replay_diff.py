#!/usr/bin/python3
"""Plays the same random key scripts on two builds of the game and compares them.

Each session is a game-shaped key script (title, menu, money, hands with bets,
holds, draws, collects and double-ups, the menu and boss keys, the play-again
question, now and then a stray byte), cut at a random point so that runs end
in every state of the machine. Both programs play it headless with the same
--seed; their traces and exit codes must be byte for byte equal, and their
end screenshots equal outside the boxes given with --allow.

    tools/replay_diff.py --old OLD/build/revovi --new build/revovi \\
        --data OLD/build/data --sessions 5000

A difference is minimized (the shortest key script that still shows it) and
written to --out with both traces. Exit code 0 when nothing differed, 1 when
something did, 2 on bad use.
"""

import argparse
import collections
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

try:
    from PIL import Image
except ImportError:  # screenshots are then compared as files
    Image = None

ESC, BACKSPACE = 27, 8
MONEY = "abcdef"


class Script:
    """Builds one session's keys from a random generator."""

    def __init__(self, rng, hands, long_session):
        self.rng = rng
        self.keys = []
        self.hands = hands
        # A long session's stray keys never quit or leave the table (Esc, 'e' at
        # the question, 'q' in the menu, Backspace, the boss key), so that it
        # plays its hundreds of hands.
        self.leaves = (ESC, BACKSPACE, ord("e"), ord("q"), ord("-")) if long_session else ()

    def add(self, text):
        for c in text:
            self.keys.append(c if isinstance(c, int) else ord(c))
            if self.rng.random() < 0.015:
                self.keys.append(self.stray())

    def stray(self):
        while True:
            k = self.any_key()
            if k not in self.leaves:
                return k

    def any_key(self):
        r = self.rng.random()
        if r < 0.6:  # a printable key the screen may or may not use
            return ord(self.rng.choice("abcdefghijklmnopqrstuvwxyz0123456789 -+KEPJV"))
        if r < 0.7:
            return self.rng.choice([ESC, BACKSPACE, 13, 9])
        return self.rng.choice([b for b in range(1, 256) if b not in (10, 13)])

    def menu(self):
        rng = self.rng
        while rng.random() < 0.12:  # the instructions: two pages, any key each
            self.add("b")
            self.add(rng.choice("xj1 a") + rng.choice("xj1 ab"))
        if rng.random() < 0.1:
            self.add(rng.choice("xzjp1"))  # ignored by the menu
        if rng.random() < 0.02 and not self.leaves:
            self.add("q")
            return
        self.add("a")
        if rng.random() < 0.1:
            self.add(rng.choice("gjpz9"))  # not an amount
        # 'e' (50 mk) would end a long session if it came at the question.
        self.add(rng.choice("abcdf" if self.leaves else MONEY))

    def hand(self):
        rng = self.rng
        self.add("p" * rng.choice([0, 0, 0, 1, 1, 2, 3, 4, 5, 7]))
        self.add("j")
        holds = "".join(rng.choice("12345") for _ in range(rng.choice([0, 1, 1, 2, 2, 3, 3, 4, 5, 6, 8])))
        self.add(holds)
        if rng.random() < 0.05:
            self.add(rng.choice("stvp9"))
        self.add("j")
        r = rng.random()
        if r < 0.45:
            self.add("v")
        elif r < 0.85:
            self.add("t")
            for _ in range(rng.choice([1, 1, 1, 2, 2, 3, 4, 6])):
                self.add(rng.choice("sspppt"))
            if rng.random() < 0.5:
                self.add("v")
        # Money gone: the question waits for k or e (k goes on in the menu).
        if rng.random() < 0.2:
            self.add("k")
            self.menu()

    def build(self):
        rng = self.rng
        self.add(rng.choice("x a1j"))  # the title: looked at, then read by the menu
        self.menu()
        for _ in range(self.hands):
            r = rng.random()
            if r < 0.03:
                self.add([BACKSPACE])
                self.menu()
            elif r < 0.05:
                self.add("-")
                for _ in range(rng.choice([0, 1, 3])):
                    self.add(rng.choice("jpx" if self.leaves else "jpx\x1b"))
                self.add("-")
            self.hand()
        r = rng.random()
        if r < 0.1:
            self.add([ESC])
        elif r < 0.15:
            self.add("e")
        elif r < 0.2:
            self.add([BACKSPACE, ord("q")])
        # Most sessions end where the keys run out, in any state.
        cut = len(self.keys) if rng.random() < 0.3 else rng.randint(1, len(self.keys))
        return self.keys[:cut]


def make_session(master_seed, index, long_share):
    rng = random.Random(f"{master_seed}/{index}")
    long_session = rng.random() < long_share
    hands = rng.randint(150, 600) if long_session else rng.randint(0, 25)
    keys = Script(rng, hands, long_session).build()
    seed = rng.choice([0, 1, 86399999, 4294967295]) if rng.random() < 0.05 else rng.randrange(86400000)
    return seed, keys


def key_text(keys):
    """The keys in the --keys-file notation."""
    out = bytearray()
    for k in keys:
        if k == ord("\\"):
            out += b"\\\\"
        elif k == 10:
            out += b"\\n"  # a raw line end would be skipped
        elif k == 13:
            out += b"\\n"
        else:
            out.append(k)
    return bytes(out)


def printable(keys):
    out = []
    for k in keys:
        if k == ESC:
            out.append("\\e")
        elif k == BACKSPACE:
            out.append("\\b")
        elif k == 13:
            out.append("\\n")
        elif k == ord("\\"):
            out.append("\\\\")
        elif 32 <= k < 127:
            out.append(chr(k))
        else:
            out.append(f"<{k}>")
    return "".join(out)


class Runner:
    def __init__(self, args):
        self.args = args
        self.coach_line = re.compile(rb"^\d+ coach( |$)")

    def play(self, binary, extra, seed, keys, work, tag):
        keyfile = os.path.join(work, "keys")
        with open(keyfile, "wb") as f:
            f.write(key_text(keys))
        trace = os.path.join(work, tag + ".trace")
        shot = os.path.join(work, tag + ".png")
        home = os.path.join(work, "home-" + tag)
        os.makedirs(home, exist_ok=True)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"))
        cmd = [binary, "--headless", "--seed", str(seed), "--keys-file", keyfile, "--trace", trace]
        if not self.args.no_screens:
            cmd += ["--screenshot", shot]
        if self.args.data:
            cmd += ["--data", self.args.data]
        cmd += extra
        try:
            p = subprocess.run(cmd, cwd=home, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               timeout=self.args.timeout)
            rc = p.returncode
            out = p.stdout + p.stderr
        except subprocess.TimeoutExpired:
            rc, out = "timeout", b""
        lines = []
        if os.path.exists(trace):
            with open(trace, "rb") as f:
                lines = f.read().splitlines(keepends=True)
        return rc, out, lines, shot

    def compare(self, seed, keys, work):
        """None when both agree, else (what differs, details)."""
        a = self.play(self.args.old, [], seed, keys, work, "old")
        b = self.play(self.args.new, self.args.new_arg, seed, keys, work, "new")
        if a[0] != b[0]:
            return "exit code", f"old {a[0]} new {b[0]}", a, b
        if a[1] != b[1]:
            return "output", f"old {a[1][:200]!r} new {b[1][:200]!r}", a, b
        new_lines = [l for l in b[2] if not self.coach_line.match(l)]
        summary = False
        if self.args.summary_ok:
            kept = self.without_summary(a[2], new_lines)
            summary = kept is not new_lines
            new_lines = kept
        if a[2] != new_lines:
            n = next((i for i, (x, y) in enumerate(zip(a[2], new_lines)) if x != y),
                     min(len(a[2]), len(new_lines)))
            ol = a[2][n].decode(errors="replace").rstrip() if n < len(a[2]) else "(end)"
            nl = new_lines[n].decode(errors="replace").rstrip() if n < len(new_lines) else "(end)"
            return "trace", f"line {n + 1}: old {ol!r} new {nl!r}", a, b
        # The summary is on the closing text screen too.
        if not self.args.no_screens and not summary:
            diff = self.screen_diff(a[3], b[3])
            if diff is not None:
                outside = [p for p in diff if not self.allowed(p)]
                if outside:
                    return "screenshot", f"{len(outside)} pixels outside --allow, box {bbox(outside)}", a, b
                return None, diff, a, b
        return None, None, a, b

    @staticmethod
    def without_summary(old_lines, new_lines):
        """The new trace without the text lines it adds just before its exit line."""
        if not old_lines or not new_lines or not old_lines[-1].split()[1:2] == [b"exit"]:
            return new_lines
        head = len(old_lines) - 1
        if (len(new_lines) > len(old_lines) and new_lines[:head] == old_lines[:head]
                and new_lines[-1] == old_lines[-1]
                and all(l.split()[1:2] == [b"text"] for l in new_lines[head:-1])):
            return old_lines
        return new_lines

    def allowed(self, p):
        return any(inside(box, p) for box in self.args.allow)

    @staticmethod
    def screen_diff(old_png, new_png):
        """The pixels whose colour differs (index through the palette), or None."""
        have = os.path.exists(old_png), os.path.exists(new_png)
        if have != (True, True):
            return None if have == (False, False) else [(-1, -1)]
        with open(old_png, "rb") as f1, open(new_png, "rb") as f2:
            if f1.read() == f2.read():
                return None
        if Image is None:
            return [(-1, -1)]
        ia, ib = Image.open(old_png).convert("RGB"), Image.open(new_png).convert("RGB")
        if ia.size != ib.size:
            return [(-1, -1)]
        pa, pb = ia.load(), ib.load()
        w, h = ia.size
        px = [(x, y) for y in range(h) for x in range(w) if pa[x, y] != pb[x, y]]
        return px or None


def inside(box, p):
    return box[0] <= p[0] <= box[2] and box[1] <= p[1] <= box[3]


def bbox(pixels):
    xs = [p[0] for p in pixels]
    ys = [p[1] for p in pixels]
    return (min(xs), min(ys), max(xs), max(ys))


def count_deals(lines):
    # A deal: 'j' at the table and at once the first of the four dealing clicks.
    n = 0
    for a, b in zip(lines, lines[1:]):
        if a.endswith(b" key 106\n") and b.endswith(b" tone 700 5\n") and a.split()[0] == b.split()[0]:
            n += 1
    return n


def minimize(runner, seed, keys, kind, work):
    """Drops chunks of keys while the same kind of difference remains."""
    def still(k):
        return bool(k) and runner.compare(seed, k, work)[0] == kind

    chunk = max(1, len(keys) // 2)
    while chunk >= 1:
        i, changed = 0, False
        while i < len(keys):
            trial = keys[:i] + keys[i + chunk:]
            if still(trial):
                keys, changed = trial, True
            else:
                i += chunk
        if not changed:
            chunk //= 2
    return keys


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--old", required=True, help="the reference program")
    ap.add_argument("--new", required=True, help="the program under test")
    ap.add_argument("--new-arg", action="append", default=[],
                    help="an extra option for the new program only (e.g. --coach); its 'coach' trace lines are left out")
    ap.add_argument("--summary-ok", action="store_true",
                    help="the new program may add text lines just before its exit line (the coach's session "
                    "summary); the end screens of such runs are not compared")
    ap.add_argument("--data", help="the picture folder both play with (default: each its own)")
    ap.add_argument("--sessions", type=int, default=1000)
    ap.add_argument("--first", type=int, default=0, help="the first session's number")
    ap.add_argument("--seed", default="1", help="the generator's seed (the same seed, the same sessions)")
    ap.add_argument("--long-share", type=float, default=0.05, help="the share of sessions of 150..600 hands")
    ap.add_argument("--cuts", type=int, default=2,
                    help="also play this many shorter runs of each session (its screen in mid-play)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--no-screens", action="store_true", help="compare traces and exit codes only")
    ap.add_argument("--allow", action="append", default=[], metavar="X0,Y0,X1,Y1",
                    help="a box (inclusive) where the screenshots may differ; reported, not failed")
    ap.add_argument("--out", default="replay-diff-out", help="where differences are written")
    ap.add_argument("--keep-going", action="store_true", help="do not stop at the first difference")
    args = ap.parse_args()
    try:
        args.allow = [tuple(int(v) for v in a.split(",")) for a in args.allow]
        if any(len(a) != 4 for a in args.allow):
            raise ValueError
    except ValueError:
        ap.error("--allow takes X0,Y0,X1,Y1")
    for b in (args.old, args.new):
        if not os.access(b, os.X_OK):
            ap.error(f"{b} is not a program")
    # The programs run in a folder of their own (no pictures, no settings there).
    args.old, args.new = os.path.abspath(args.old), os.path.abspath(args.new)
    if args.data:
        args.data = os.path.abspath(args.data)

    runner = Runner(args)
    root = tempfile.mkdtemp(prefix="replay-diff-")
    totals = {"sessions": 0, "keys": 0, "deals": 0, "trace_lines": 0, "screens_with_allowed_diff": 0}
    allowed_px = set()
    # How many pixels of each box differed per screenshot: a redrawn sprite
    # shows one count; others mean it was drawn where or when it was not.
    box_counts = [collections.Counter() for _ in args.allow]
    failures = []

    def one(i):
        seed, keys = make_session(args.seed, i, args.long_share)
        work = os.path.join(root, str(i % (args.jobs * 4)) + "-" + str(i))
        os.makedirs(work)
        kind, detail, a, _ = runner.compare(seed, keys, work)
        # A difference's description, or the pixels that differed inside --allow.
        shots = detail if kind is not None else [detail] if detail else []
        result = [i, seed, keys, kind, shots, count_deals(a[2]), len(a[2])]
        # The same session stopped earlier: its screen in the middle of play.
        rng = random.Random(f"{args.seed}/{i}/cuts")
        for _ in range(args.cuts if kind is None and len(keys) > 1 else 0):
            cut = keys[:rng.randint(1, len(keys) - 1)]
            kind, detail, _, _ = runner.compare(seed, cut, work)
            if kind is not None:
                result[2:5] = cut, kind, detail
                break
            if detail:
                result[4].append(detail)
        if kind is None:
            shutil.rmtree(work, ignore_errors=True)
        return result, work

    try:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for (i, seed, keys, kind, detail, deals, nlines), work in pool.map(
                    one, range(args.first, args.first + args.sessions)):
                totals["sessions"] += 1
                totals["keys"] += len(keys)
                totals["deals"] += deals
                totals["trace_lines"] += nlines
                if kind is None:
                    for shot in detail:
                        totals["screens_with_allowed_diff"] += 1
                        allowed_px.update(shot)
                        for n, box in enumerate(args.allow):
                            k = sum(1 for p in shot if inside(box, p))
                            if k:
                                box_counts[n][k] += 1
                    continue
                failures.append((i, seed, keys, kind, detail, work))
                print(f"session {i}: {kind} differs: {detail}", flush=True)
                if not args.keep_going:
                    pool.shutdown(cancel_futures=True)
                    break
    except KeyboardInterrupt:
        print("interrupted", file=sys.stderr)

    for i, seed, keys, kind, detail, work in failures[:5]:
        small = minimize(runner, seed, keys, kind, work)
        kind2, detail2, a, b = runner.compare(seed, small, work)
        dest = os.path.join(args.out, f"session-{i}")
        os.makedirs(dest, exist_ok=True)
        for tag, res in (("old", a), ("new", b)):
            with open(os.path.join(dest, tag + ".trace"), "wb") as f:
                f.writelines(res[2])
            if os.path.exists(res[3]):
                shutil.copy(res[3], os.path.join(dest, tag + ".png"))
        with open(os.path.join(dest, "keys"), "wb") as f:
            f.write(key_text(small))
        print(f"session {i} minimized to {len(small)} keys: --seed {seed} --keys-file {dest}/keys")
        print(f"  keys: {printable(small)}")
        print(f"  {kind2}: {detail2}")
    shutil.rmtree(root, ignore_errors=True)

    print(f"sessions {totals['sessions']}, keys {totals['keys']}, deals {totals['deals']}, "
          f"trace lines {totals['trace_lines']} (each session also stopped at {args.cuts} earlier points), "
          f"differing sessions {len(failures)}")
    if allowed_px:
        print(f"screenshots differing only inside --allow: {totals['screens_with_allowed_diff']}, "
              f"{len(allowed_px)} distinct pixels, box {bbox(allowed_px)}")
        for box, counts in zip(args.allow, box_counts):
            here = [p for p in allowed_px if inside(box, p)]
            if here:
                seen = ", ".join(f"{k} px in {n}" for k, n in sorted(counts.items()))
                print(f"  in {box}: {len(here)} pixels, box {bbox(here)}; per screenshot: {seen}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
