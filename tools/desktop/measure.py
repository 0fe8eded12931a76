"""Measures the desktop backend under Xvfb: idle CPU and RSS at the table's
key wait and at the boss screen (cursor blinking), DelayMs(5) accuracy, the
lengths of 5 ms and 4 ms clicks in the recorded sound, and twenty seconds of
clicks through the disk driver, whose clock runs about 1 % slow (how many
clicks and pauses came out more than 1 ms shorter or longer than the probe
held them). `make desktop-bench`; figures for people, never a pass or fail:
how far the disk driver falls behind depends on how busy the machine is.

usage: /usr/bin/python3 tools/desktop/measure.py BUILD_DIR [SECONDS]
"""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))
import e2e  # noqa: E402
import tone_runs  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")
DRIFT_GROUPS = 150


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


def rss_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0


def idle(game, seconds):
    pid = game.process.pid
    time.sleep(1)
    c0, t0 = cpu_seconds(pid), time.time()
    time.sleep(seconds)
    c1, t1 = cpu_seconds(pid), time.time()
    return 100 * (c1 - c0) / (t1 - t0), rss_mib(pid)


def main():
    build = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
    revovi = os.path.join(build, "revovi")
    probe = os.path.join(build, "tools", "desktop", "desktop_probe")
    with tempfile.TemporaryDirectory(prefix="revovi-measure-") as folder, e2e.Display() as display:
        for label, env in [("no sound device", {"SDL_AUDIODRIVER": "none-such"}),
                           ("disk sound driver", {"SDL_AUDIODRIVER": "disk",
                                                  "SDL_DISKAUDIOFILE": os.path.join(folder, "idle.raw")})]:
            game = e2e.Game(display, revovi, folder, env)
            try:
                cpu, rss = idle(game, seconds)
                print("title screen's key poll (%s): CPU %.2f%%, RSS %.1f MiB" % (label, cpu, rss))
                e2e.to_table(game)
                cpu, rss = idle(game, seconds)
                print("table key wait (%s): CPU %.2f%% of a core over %.0f s, RSS %.1f MiB" % (label, cpu, seconds, rss))
                game.key("minus")
                cpu, rss = idle(game, seconds)
                print("boss screen, cursor blinking (%s): CPU %.2f%%, RSS %.1f MiB" % (label, cpu, rss))
                game.key("minus", "Escape")
                game.wait()
            finally:
                game.close()

        sound = os.path.join(folder, "probe.raw")
        env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=sound)
        run = subprocess.run([probe, "3"], env=env, capture_output=True, text=True, timeout=60)
        print(run.stdout.strip())
        runs = tone_runs.runs(sound)
        lengths = {}
        for _, n in runs:
            lengths.setdefault(n, 0)
            lengths[n] += 1
        print("clicks in the recording (samples at 48 kHz: count):",
              ", ".join("%d: %d" % kv for kv in sorted(lengths.items())))
        gaps = [b[0] - (a[0] + a[1]) for a, b in zip(runs, runs[1:])]
        print("gaps (samples):", sorted(set(gaps)))

    drift = os.path.join(folder, "drift")
    os.makedirs(drift)
    runs, changes = e2e.run_probe(revovi, drift, DRIFT_GROUPS)
    short = longer = 0
    for i in range(min(len(runs), len(changes) // 2)):
        start, length = runs[i]
        shortest, longest = e2e.held(changes[2 * i], changes[2 * i + 1])
        short += length < shortest - e2e.RATE / 1000
        longer += length > longest + e2e.RATE / 1000
        if i + 1 < len(runs) and 2 * i + 2 < len(changes):
            pause = runs[i + 1][0] - (start + length)
            shortest, longest = e2e.held(changes[2 * i + 1], changes[2 * i + 2])
            short += pause < shortest - e2e.RATE / 1000
            longer += pause > longest + e2e.RATE / 1000
    print("%d groups of clicks, %.0f s: %d clicks recorded of %d; clicks and pauses more than 1 ms shorter than "
          "held: %d, longer: %d" % (DRIFT_GROUPS, DRIFT_GROUPS * 0.134, len(runs), len(changes) // 2, short, longer))


if __name__ == "__main__":
    main()
