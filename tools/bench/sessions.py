#!/usr/bin/python3
"""What the coach, the record and the review cost beside a plain run.

Plays headless sessions of revovi, plain, with --coach, with --record and
with --record --history (the session reviewed hand by hand, as the desktop
keeps it), one hand long and many hands long, and prints the CPU seconds (user + system, every
thread) and the peak memory of each beside the plain run's, as ratios; then the
review of a record of many hands, and the strategy cards of every bet on two
cores beside the exact returns of every bet on the same two.

    tools/bench/sessions.py build [--hands 200000] [--reviewed 10000]

Each run has an empty home, config and data folder of its own. The figures are
the lowest of --repeat runs (the machine may be busy).
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time


def session_keys(hands, seed=1):
    """Keys for `hands` hands: the money put in, the bet up to 3, holds at
    random, a double-up now and then, money put in again after each hand."""
    rng = random.Random(seed)
    keys = ["bxxaf", "pp"]
    for _ in range(hands):
        if rng.random() < 0.03:
            keys.append("p" * rng.randint(1, 4))  # another bet
        hand = "j" + "".join(rng.sample("12345", rng.randint(1, 5))) + "j"
        hand += "v" if rng.random() < 0.7 else "t" + rng.choice("sp") + "v"
        keys.append(hand + "kaf")
    return "".join(keys)


class Runner:
    def __init__(self, work, repeat):
        self.work = work
        self.repeat = repeat
        self.runs = 0

    def run(self, cmd, cpus=None, repeat=None):
        """(CPU seconds, peak KiB, wall seconds) of the command, each the lowest of the repeats."""
        best = None
        for _ in range(repeat or self.repeat):
            self.runs += 1
            home = os.path.join(self.work, f"home{self.runs}")
            os.makedirs(home)
            env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_DATA_HOME=os.path.join(home, "data"))
            # GNU time's own child: Python's fork would count in the peak.
            times = os.path.join(home, "times")
            full = ["/usr/bin/time", "-f", "%M", "-o", times] + (["taskset", "-c", cpus] if cpus else []) + cmd
            start = time.monotonic()
            p = subprocess.Popen(full, cwd=home, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            _, status, usage = os.wait4(p.pid, 0)  # time's and the game's CPU, to the microsecond
            wall = time.monotonic() - start
            err = p.stderr.read().decode(errors="replace")
            p.stderr.close()
            if os.waitstatus_to_exitcode(status) != 0:
                sys.exit(f"{' '.join(cmd)} failed: {err}")
            with open(times) as f:
                peak = int(f.read().split()[-1])
            figure = (usage.ru_utime + usage.ru_stime, peak, wall)
            best = figure if best is None else tuple(min(a, b) for a, b in zip(best, figure))
            shutil.rmtree(home)
        return best


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", help="the build folder (revovi, revovi-analyze, data/)")
    ap.add_argument("--hands", type=int, default=200000, help="hands of the long session (default 200000)")
    ap.add_argument("--reviewed", type=int, default=10000, help="hands of the reviewed record (default 10000)")
    ap.add_argument("--repeat", type=int, default=3, help="runs of each, the lowest kept (default 3)")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    revovi, analyze = os.path.join(build, "revovi"), os.path.join(build, "revovi-analyze")
    data = os.path.join(build, "data")
    work = tempfile.mkdtemp(prefix="revovi-bench-")
    try:
        runner = Runner(work, args.repeat)
        files = {}
        # A hand now and then goes by without a line (a key the machine does
        # not take there): the reviewed record is cut to its length.
        for name, hands in (("short", 1), ("long", args.hands), ("reviewed", args.reviewed * 21 // 20)):
            files[name] = os.path.join(work, name + ".keys")
            with open(files[name], "w") as f:
                f.write(session_keys(hands))
        record = os.path.join(work, "record.jsonl")

        def game(keys, extra, repeat=None):
            if os.path.exists(record):
                os.remove(record)
            return runner.run([revovi, "--headless", "--data", data, "--keys-file", files[keys]] + extra, repeat=repeat)

        print(f"{'session':<36} {'CPU s':>8} {'x plain':>8} {'peak MiB':>9} {'x plain':>8}")
        for keys, label in (("short", "one hand"), ("long", f"{args.hands} hands")):
            plain = game(keys, [])
            for what, extra in (("plain", []), ("--coach", ["--coach"]), ("--record", ["--record", record]),
                                ("--record --history", ["--record", record, "--history"])):
                cpu, rss, _ = plain if not extra else game(keys, extra)
                print(f"{label + ', ' + what:<36} {cpu:8.3f} {cpu / plain[0]:8.2f} {rss / 1024:9.1f} "
                      f"{rss / plain[1]:8.2f}")

        game("reviewed", ["--record", record], repeat=1)
        with open(record) as f:
            lines = f.readlines()[: args.reviewed]
        with open(record, "w") as f:
            f.writelines(lines)
        hands = len(lines)
        review = runner.run([analyze, "review", "--json", record])
        best = runner.run([analyze, "best", "--json", "--bet", "3", "Ah", "Kh", "Qh", "Jh", "9c"])
        print(f"\nreview of {hands} hands: {review[0]:.3f} CPU s, {review[0] / best[0]:.2f} x one best "
              f"({best[0]:.3f} CPU s)")
        strategy = runner.run([analyze, "strategy", "--bet", "all", "--threads", "2", "--json"], cpus="0,1")
        rtp = runner.run([analyze, "rtp", "--bet", "all", "--threads", "2", "--json"], cpus="0,1")
        print(f"strategy --bet all on two cores: {strategy[2]:.2f} s, {strategy[0]:.2f} CPU s, "
              f"{strategy[0] / rtp[0]:.2f} x rtp --bet all ({rtp[2]:.2f} s, {rtp[0]:.2f} CPU s)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
