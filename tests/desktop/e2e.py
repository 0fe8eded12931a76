"""End-to-end checks of the desktop window under Xvfb, driven with xdotool.

usage: e2e.py CHECK REVOVI
CHECK is one of: window, close, screenshot, cursor, title, sound, no_sound, no_display, bad_picture,
settings, endings, esc_under_load, clicks, cabinet, cabinet_operator, drill.
Exits 77 (skipped) when Xvfb, xdotool or ImageMagick's import is missing.

A busy machine runs everything here late: every wait for what the program
does is a poll with a generous deadline, never a fixed pause that it must
have finished in, and the sound checks allow a tone or a pause to come out
longer than asked (a late thread) but never shorter.
"""
import ctypes
import glob
import os
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "desktop"))
import make_pictures  # noqa: E402
import tone_runs  # noqa: E402

SKIP = 77
TOOLS = ["/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/import"]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# How long the program may take to do what it was asked, on a busy machine.
DEADLINE = 60


def until(probe, timeout=DEADLINE, every=0.1):
    """probe() once it is true, or its last value at the deadline."""
    deadline = time.time() + timeout
    while True:
        got = probe()
        if got or time.time() > deadline:
            return got
        time.sleep(every)


class Display:
    """A private Xvfb server."""

    def __init__(self, screen="1280x1024x24"):
        self.screen = screen

    def __enter__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["/usr/bin/Xvfb", "-displayfd", str(write), "-screen", "0", self.screen, "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    raise Failure("Xvfb did not start")
                number += c
        self.name = ":" + number.decode().strip()
        return self

    def __exit__(self, *_):
        self.server.terminate()
        self.server.wait()


class Game:
    """revovi in a window on the display, with test pictures."""

    def __init__(self, display, revovi, folder, env=None, args=()):
        self.display = display
        self.folder = folder
        self.env = dict(os.environ, DISPLAY=display.name)
        self.env.setdefault("SDL_AUDIODRIVER", "dummy")
        # The window's settings are remembered: a run of its own, never the user's.
        self.env.setdefault("XDG_CONFIG_HOME", os.path.join(folder, "config"))
        self.env.update(env or {})
        # Leaks inside the X and D-Bus libraries are not ours to report, nor is
        # the list of them: a check counts the lines on stderr.
        self.env.setdefault("LSAN_OPTIONS", "print_suppressions=0:suppressions=" + os.path.join(HERE, "lsan.supp"))
        pictures = os.path.join(folder, "pictures")
        make_pictures.main_into(pictures)
        # Under load the X server now and then refuses a connection, which is
        # the harness's trouble, not the program's: start again, twice at most.
        for attempt in range(3):
            self.out = open(os.path.join(folder, "stdout.txt"), "wb")
            self.err = open(os.path.join(folder, "stderr.txt"), "wb")
            self.process = subprocess.Popen([revovi, "--data", pictures, *args], cwd=folder, env=self.env,
                                            stdout=self.out, stderr=self.err)
            try:
                self.window = self.find_window()
                return
            except Failure as e:
                self.close()
                if "no display" not in str(e) or attempt == 2:
                    raise
                time.sleep(1)

    def xdotool(self, *args):
        return subprocess.run(["/usr/bin/xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=DEADLINE)

    def find_window(self):
        deadline = time.time() + DEADLINE
        while time.time() < deadline:
            check(self.process.poll() is None, "revovi ended before its window showed: " + self.stderr())
            found = self.xdotool("search", "--name", "^REVOVI( |$)").stdout.split()
            if found:
                window = found[0]
                self.xdotool("windowfocus", "--sync", window)
                time.sleep(0.5)  # the first picture
                return window
            time.sleep(0.1)
        raise Failure("no window titled REVOVI")

    def title(self):
        return self.xdotool("getwindowname", self.window).stdout.rstrip("\n")

    def key(self, *keys):
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)
            time.sleep(0.15)

    def capture(self):
        """The window's pixels as (width, height, RGB bytes)."""
        png = subprocess.run(["/usr/bin/import", "-window", self.window, "-depth", "8", "rgb:-"], env=self.env,
                             capture_output=True, timeout=DEADLINE).stdout
        size = subprocess.run(["/usr/bin/xdotool", "getwindowgeometry", self.window], env=self.env,
                              capture_output=True, text=True).stdout
        geometry = [line for line in size.splitlines() if "Geometry" in line][0].split()[-1]
        w, h = (int(v) for v in geometry.split("x"))
        check(len(png) == w * h * 3, "the window capture has %d bytes for %dx%d" % (len(png), w, h))
        return w, h, png

    def wait(self, timeout=DEADLINE):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("revovi did not end")

    def stdout(self):
        if not self.out.closed:
            self.out.flush()
        with open(self.out.name, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def stderr(self):
        if not self.err.closed:
            self.err.flush()
        with open(self.err.name, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.out.close()
        self.err.close()


def colours_in(capture):
    _, _, rgb = capture
    return len({rgb[i:i + 3] for i in range(0, len(rgb), 3 * 7)})


def greys_only(capture):
    _, _, rgb = capture
    return all(rgb[i] == rgb[i + 1] == rgb[i + 2] for i in range(0, len(rgb), 3 * 5))


def column_dark(capture, x):
    w, h, rgb = capture
    return all(rgb[(y * w + x) * 3:(y * w + x) * 3 + 3] == b"\0\0\0" for y in range(0, h, 7))


def to_table(game):
    game.key("a")  # the title passes on the key, the menu takes it: play
    game.key("a")  # 1 markka
    time.sleep(0.5)


def check_window(game):
    w, h, _ = shot = game.capture()
    check(w >= 320 and h >= 240, "window of %dx%d" % (w, h))
    check(colours_in(shot) > 8, "the title picture is blank")
    if os.access("/usr/bin/xprop", os.X_OK):  # the window's icon, drawn by the build
        icon = subprocess.run(["/usr/bin/xprop", "-id", game.window, "_NET_WM_ICON"], env=game.env,
                              capture_output=True, text=True, timeout=DEADLINE).stdout
        check("Icon (64 x 64)" in icon, "the window has no 64x64 icon: " + icon[:80])
    # A wide window: the picture keeps 4:3 in the middle, black at the sides.
    game.xdotool("windowsize", game.window, "1000", "400")
    settled_size(game, (1000, 400))

    def redrawn():  # the picture drawn again at the new size
        c = game.capture()
        return c if c[:2] == (1000, 400) and column_dark(c, 0) else None

    w, h, rgb = until(redrawn) or game.capture()
    check((w, h) == (1000, 400), "the window did not take 1000x400 but %dx%d" % (w, h))

    shot = (w, h, rgb)
    check(column_dark(shot, 0) and column_dark(shot, 230) and column_dark(shot, 999 - 230),
          "no black bars beside the picture")
    check(not column_dark(shot, 240) and not column_dark(shot, 500) and not column_dark(shot, 755),
          "the picture is not in the middle")
    to_table(game)
    game.key("Escape")
    check(game.wait() == 0, "Esc at the table: exit code %s" % game.process.returncode)
    check("kiitos pelist\u00e4" in game.stdout(), "no closing text on stdout: " + game.stdout())


def send_delete_window(display_name, window):
    """Asks the window to close as a window manager does (WM_DELETE_WINDOW)."""
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    d = x.XOpenDisplay(display_name.encode())
    check(d, "cannot open the display")
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = int(window)
    event.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XSendEvent(d, int(window), 0, 0, ctypes.byref(event))
    x.XFlush(ctypes.c_void_p(d))
    x.XCloseDisplay(ctypes.c_void_p(d))


def check_close(game):
    to_table(game)
    send_delete_window(game.display.name, game.window)
    check(game.wait() == 0, "closing the window: exit code %s" % game.process.returncode)


def check_no_sound(game):
    """Without a sound device the game says so in one line of its own and
    plays on; the sound library's own lines stay off stderr."""
    to_table(game)
    send_delete_window(game.display.name, game.window)
    check(game.wait() == 0, "closing the window: exit code %s" % game.process.returncode)
    lines = [line for line in game.stderr().splitlines() if line]
    check(len(lines) == 1 and lines[0].startswith("revovi: no sound device (") and
          lines[0].endswith("; playing silently"), "stderr without a sound device: %r" % lines)


def pngs(folder):
    return sorted(glob.glob(os.path.join(folder, "revovi-*.png")))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG")
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def shots_written(folder, count):
    """The screenshots once there are `count` of them, each written whole."""
    def settled():
        first = [(p, os.path.getsize(p)) for p in pngs(folder)]
        time.sleep(0.2)
        return first if len(first) >= count and first == [(p, os.path.getsize(p)) for p in pngs(folder)] else None

    got = until(settled)
    return [p for p, _ in got] if got else pngs(folder)


def check_screenshot(game):
    title = game.capture()
    # F12 at the title: a picture, and the title still waits (F12 is no key).
    game.key("F12")
    game.key("F12")
    shots = shots_written(game.folder, 2)
    check(len(shots) == 2, "two F12 presses gave %d files" % len(shots))
    # As the player sees it: 4:3, every source row the same height.
    sizes = [png_size(p) for p in shots]
    check(all(size == (960, 720) for size in sizes), "screenshots are %s, not 960x720" % sizes)
    with open(shots[0], "rb") as a, open(shots[1], "rb") as b:
        check(a.read() == b.read(), "F12 reached the game: the title went on")
    # Alt+x and F10 do not reach the game either: the title stays.
    game.key("alt+x", "F10", "F10")
    time.sleep(0.3)
    check(game.capture() == title, "a window key reached the game: the title went on")
    game.key("a")
    check(until(lambda: game.capture() != title), "'a' at the title did not bring the menu")
    game.key("F12")
    shots = shots_written(game.folder, 3)
    check(len(shots) == 3, "the third screenshot overwrote one: %s" % shots)
    with open(shots[0], "rb") as a, open(shots[-1], "rb") as b:
        check(a.read() != b.read(), "the menu's screenshot shows the title")
    # The boss screen's text page comes out at 4:3 as well.
    game.key("a", "a", "minus")
    until(lambda: greys_only(game.capture()))
    game.key("F12")
    shots = shots_written(game.folder, 4)
    check(len(shots) == 4 and png_size(shots[-1]) == (960, 720),
          "the boss screen's screenshot: %s" % [png_size(p) for p in shots])


def geometry(game):
    """The window's position and size: ((x, y), (w, h))."""
    lines = game.xdotool("getwindowgeometry", game.window).stdout.splitlines()
    at = [line for line in lines if "Position" in line][0].split()[1]
    size = [line for line in lines if "Geometry" in line][0].split()[-1]
    return tuple(int(v) for v in at.split(",")), tuple(int(v) for v in size.split("x"))


def png_rgb(path, crop):
    """The RGB bytes of a PNG's rectangle "WxH+X+Y"."""
    return subprocess.run(["/usr/bin/convert", path, "-crop", crop, "-depth", "8", "rgb:-"],
                          capture_output=True, timeout=DEADLINE).stdout


YELLOW = b"\xff\xff\x55"  # the panel's headings


def has_colour(rgb, colour):
    return any(rgb[i:i + 3] == colour for i in range(0, len(rgb), 3))


def check_coach(game):
    """F9 beside a window near the desktop's right edge: the window grows
    leftwards so the panel stays on the desktop, and comes back where it
    was; F12 saves the panel with the screen; on the boss screen the panel
    is black, in the window and in F12's picture, and the title neutral."""
    to_table(game)
    game.xdotool("windowmove", "--sync", game.window, "300", "50")
    until(lambda: geometry(game)[0] == (300, 50))
    before = geometry(game)
    check(before[1] == (960, 720), "the window opened at %s, not 960x720" % (before,))
    game.key("F9")
    grown = until(lambda: geometry(game) if geometry(game)[1] == (1280, 720) else None) or geometry(game)
    check(grown == ((0, 50), (1280, 720)), "F9 near the right edge gave %s, not 1280x720 at 0,50" % (grown,))

    def panel_shown():
        w, h, rgb = game.capture()
        right = b"".join(rgb[(y * w + w // 2) * 3:(y * w + w) * 3] for y in range(0, h, 2))
        return has_colour(right, YELLOW)
    check(until(panel_shown), "no coach's panel in the window's right half")

    game.key("F12")
    shots = shots_written(game.folder, 1)
    check(len(shots) == 1 and png_size(shots[0]) == (1920, 720),
          "F12 with the coach: %s, not 1920x720" % [png_size(p) for p in shots])
    check(has_colour(png_rgb(shots[0], "960x720+960+0"), YELLOW), "F12's picture has no panel")
    check(not has_colour(png_rgb(shots[0], "960x720+0+0"), YELLOW), "F12's screen half shows the panel")

    game.key("minus")
    check(until(lambda: greys_only(game.capture())), "the boss screen with the panel is not grey on black")
    w, h, rgb = game.capture()
    panel = [rgb[(y * w + x) * 3:(y * w + x) * 3 + 3] for y in range(0, h, 3) for x in range(w // 2, w, 3)]
    check(all(p == b"\0\0\0" for p in panel), "the panel is not blank on the boss screen")
    check(game.title() == "Komentokehote", "the boss screen's title: %r" % game.title())
    first = shots
    game.key("F12")
    shots = shots_written(game.folder, 2)
    # Two shots in one second are NAME.png and NAME-2.png, and the second
    # sorts first: the new one is the one not seen before.
    new = [p for p in shots if p not in first]
    right = png_rgb(new[0], "960x720+960+0") if len(new) == 1 else None
    check(len(shots) == 2 and right and right.count(0) == len(right),
          "F12 at the boss screen: the panel is not black")

    game.key("minus", "F9")
    back = until(lambda: geometry(game) if geometry(game) == before else None) or geometry(game)
    check(back == before, "F9 off left the window at %s, not back at %s" % (back, before))
    game.key("Escape")
    check(game.wait() == 0, "exit code %s" % game.process.returncode)


def check_drill(display, revovi, top):
    """--drill: the practice table with its panel; a hold answered with j
    is graded in the panel, Esc ends with the closing text on standard
    output, and the answer is kept beside the statistics."""
    data = os.path.join(top, "data")
    game = Game(display, revovi, os.path.join(top, "run"), {"XDG_DATA_HOME": data}, args=["--drill"])
    try:
        def panel_shown():
            w, h, rgb = game.capture()
            right = b"".join(rgb[(y * w + w // 2) * 3:(y * w + w) * 3] for y in range(0, h, 2))
            return has_colour(right, YELLOW)
        check(until(panel_shown), "no drill's panel in the window's right half")
        before = game.capture()
        game.key("1", "j")
        check(until(lambda: game.capture() != before), "the answer changed nothing in the window")
        game.key("Escape")
        check(game.wait() == 0, "exit code %s: %s" % (game.process.returncode, game.stderr()))
        out = game.stdout()
        check("Harjoitus: 1 vastaus," in out, "the closing text: %r" % out)
        import json
        with open(os.path.join(data, "revovi", "drill.json")) as f:
            kept = json.load(f)
        check(sum(r["answers"] for r in kept["rules"]) == 1, "the progress kept: %r" % kept)
    finally:
        game.close()


def check_cursor(game):
    to_table(game)
    game.key("minus")  # the boss screen: a DOS prompt in text mode
    until(lambda: greys_only(game.capture()))
    frames = [game.capture()]
    deadline = time.time() + DEADLINE
    while len({f[2] for f in frames}) < 2 and time.time() < deadline:
        time.sleep(0.1)
        frames.append(game.capture())
    check(all(greys_only(f) for f in frames), "the boss screen is not grey on black text")
    if os.environ.get("REVOVI_E2E_KEEP"):
        w, h, rgb = frames[0]
        with open(os.environ["REVOVI_E2E_KEEP"], "wb") as f:
            f.write(b"P6 %d %d 255\n" % (w, h) + rgb)
    check(colours_in(frames[0]) >= 2, "the boss screen is blank")
    check(len({f[2] for f in frames}) >= 2, "the cursor does not blink")
    game.key("minus", "Escape")
    check(game.wait() == 0, "exit code %s" % game.process.returncode)


def check_title(game):
    """The window's title: the name, the sound's state when it is off, and at
    the boss screen nothing that gives the game away."""
    def expect(want, where):
        deadline = time.time() + DEADLINE
        while game.title() != want and time.time() < deadline:
            time.sleep(0.05)
        check(game.title() == want, "%s: the title is %r, not %r" % (where, game.title(), want))

    muted = "REVOVI (\u00e4\u00e4ni pois)"
    neutral = "Komentokehote"
    to_table(game)
    expect("REVOVI", "at the table")
    game.key("F10")
    expect(muted, "after F10")
    game.key("F10")
    expect("REVOVI", "after F10 again")
    game.key("minus")
    expect(neutral, "at the boss screen")
    game.key("F10")
    expect(neutral, "muted at the boss screen")
    game.key("minus")
    expect(muted, "back at the table, muted")
    game.key("F10", "Escape")
    check(game.wait() == 0, "exit code %s" % game.process.returncode)


RATE = 48000  # the disk driver's samples per second
EDGE = 5  # samples a tone's edges may move by in the recording (its fades)
# The synthesizer takes a card's drift up at a tone's start, under a
# millisecond (43 samples) at a time: a pause may come out that much short.
TAKE_UP = 43


def stops_growing(path, quiet=1.5):
    """Whether the recording stops growing for `quiet` seconds before the
    deadline: a held sound thread writes nothing."""
    def still():
        before = os.path.getsize(path)
        time.sleep(quiet)
        return os.path.getsize(path) == before

    return until(still, every=0)


def check_sound(game):
    """The game's own clicks through SDL's disk driver: the sound thread held
    at a key wait, and a deal's clicks never shorter than 5 ms nor their
    pauses than 120 ms (a busy machine may make either longer)."""
    to_table(game)
    sound = game.env["SDL_DISKAUDIOFILE"]
    check(stops_growing(sound), "the sound device ran on through a silent key wait (%d bytes in %d s)"
          % (os.path.getsize(sound), DEADLINE))
    idle = os.path.getsize(sound) // 4
    game.key("j")  # the first card backs, 120 ms apart, a 5 ms click each

    def deal_clicks():
        return [r for r in tone_runs.runs(sound) if r[0] >= idle]

    until(lambda: len(deal_clicks()) >= 4)
    check(stops_growing(sound), "the sound device ran on at the hold phase")
    game.key("Escape")  # ends the hold phase and the game
    check(game.wait() == 0, "exit code %s" % game.process.returncode)
    clicks = deal_clicks()[:4]
    check(len(clicks) == 4, "expected four 5 ms clicks, found runs %s" % clicks)
    check(all(length >= 240 - EDGE for _, length in clicks), "a 5 ms click came out short: %s" % clicks)
    gaps = [b - (a + la) for (a, la), (b, _) in zip(clicks[:3], clicks[1:4])]
    check(all(g >= 5760 - TAKE_UP - EDGE for g in gaps), "a 120 ms pause came out short: %s samples" % gaps)


CLICK_GROUPS = 8


def run_probe(revovi, folder, groups):
    """desktop_probe's clicks through the disk driver: the recording's tones
    as (start, length) and the probe's speaker changes as (on, before, after)
    on the steady clock; None when the build has no probe."""
    probe = os.path.join(os.path.dirname(revovi), "tools", "desktop", "desktop_probe")
    if not os.access(probe, os.X_OK):
        return None
    sound = os.path.join(folder, "clicks.raw")
    events = os.path.join(folder, "clicks.events")
    with Display() as display:
        env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=sound,
                   XDG_CONFIG_HOME=os.path.join(folder, "config"))
        env.setdefault("LSAN_OPTIONS", "suppressions=" + os.path.join(HERE, "lsan.supp"))
        run = subprocess.run([probe, "1", str(groups), events], env=env, capture_output=True, text=True,
                             timeout=10 * DEADLINE)
    check(run.returncode == 0, "desktop_probe: " + run.stderr)
    with open(events) as f:
        changes = [(kind == "on", int(before), int(after)) for kind, before, after in (line.split() for line in f)]
    return tone_runs.runs(sound), changes


def held(first, second):
    """The shortest and longest time, in samples, between two speaker changes
    as the probe's own clock saw them before and after each call."""
    return (second[1] - first[2]) * RATE / 1e9, (second[2] - first[1]) * RATE / 1e9


def check_clicks(revovi, folder):
    """Clicks of 5 and 4 ms with pauses of 5 and 120 ms, from desktop_probe
    through the disk driver: each click lasts in the recording as long as the
    probe held it, to the sample, and no pause comes out shorter than the
    probe held it by more than the synthesizer's take-up of the card's drift.
    The probe's clock before and after each speaker change bounds what it
    held, so a thread that a busy machine runs late only widens the bounds."""
    probed = run_probe(revovi, folder, CLICK_GROUPS)
    if probed is None:
        print("skipped: no desktop_probe beside revovi")
        return SKIP
    runs, changes = probed
    check(len(changes) == 4 * CLICK_GROUPS and len(runs) == 2 * CLICK_GROUPS,
          "expected %d clicks, found %d in the recording" % (2 * CLICK_GROUPS, len(runs)))
    for i, (start, length) in enumerate(runs):
        on, off = changes[2 * i], changes[2 * i + 1]
        shortest, longest = held(on, off)
        check(shortest - EDGE <= length <= longest + EDGE,
              "click %d lasts %d samples, held %.0f..%.0f" % (i, length, shortest, longest))
        if i + 1 < len(runs):
            pause = runs[i + 1][0] - (start + length)
            shortest, _ = held(off, changes[2 * i + 2])
            check(pause >= shortest - TAKE_UP - EDGE,
                  "the pause after click %d lasts %d samples, held at least %.0f" % (i, pause, shortest))
    return 0


class Load:
    """Every CPU kept busy, as on a shared or slow machine."""

    def __enter__(self):
        self.spinners = [subprocess.Popen([sys.executable, "-c", "while True: pass"])
                         for _ in range(os.cpu_count() or 2)]
        return self

    def __exit__(self, *_):
        for p in self.spinners:
            p.kill()
        for p in self.spinners:
            p.wait()


ESC_REPEATS = 30  # a fault of 1 run in 10 shows with 96% odds
BROKEN_REPEATS = 10


def check_esc_under_load(revovi, folder):
    """Esc at the table, and a broken picture, again and again under load:
    the exit code and the closing text every time (a window closed in the
    same moment as SDL's own wake-up for it ended the program with an X
    error before)."""
    broken = os.path.join(folder, "broken")
    make_pictures.main_into(broken)
    with open(os.path.join(broken, "pok3.dat"), "r+b") as f:
        f.truncate(1000)
    with Load(), Display() as display:
        for i in range(ESC_REPEATS):
            run_folder = os.path.join(folder, "run%d" % i)
            os.makedirs(run_folder)
            game = Game(display, revovi, run_folder)
            try:
                to_table(game)
                game.key("Escape")
                code = game.wait()
                check(code == 0 and "kiitos pelist\u00e4" in game.stdout(),
                      "Esc, run %d of %d under load: exit code %s, stdout %r, stderr %r"
                      % (i + 1, ESC_REPEATS, code, game.stdout()[-80:], game.stderr()[-300:]))
            finally:
                game.close()
        env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy",
                   XDG_CONFIG_HOME=os.path.join(folder, "config"))
        env.setdefault("LSAN_OPTIONS", "suppressions=" + os.path.join(HERE, "lsan.supp"))
        for i in range(BROKEN_REPEATS):
            for attempt in range(3):
                run = subprocess.run([revovi, "--data", broken], cwd=folder, env=env, capture_output=True,
                                     text=True, timeout=5 * DEADLINE)
                if "no display" not in run.stderr:
                    break
            check(run.returncode == 100 and "X Error" not in run.stderr,
                  "a broken picture, run %d under load: exit code %d, stderr %r" % (i + 1, run.returncode, run.stderr))


def end_by_signal(number):
    return lambda game: game.process.send_signal(number)


def end_by_destroying(game):
    game.xdotool("windowclose", game.window)


def end_by_losing_the_display(game):
    game.display.server.terminate()
    game.display.server.wait()


def check_endings(revovi, folder):
    """Every way out at the table, each with its exit code, its closing text
    where it has one, and at most one line of its own on stderr."""
    endings = [
        # name, action at the table, exit code, closing text, stderr says
        ("q in the menu", None, 0, True, ""),
        ("the close button", lambda g: send_delete_window(g.display.name, g.window), 0, False, ""),
        ("SIGTERM", end_by_signal(signal.SIGTERM), 143, False, ""),
        ("SIGINT", end_by_signal(signal.SIGINT), 130, False, ""),
        ("the window destroyed", end_by_destroying, 1, False, "window was destroyed by another program"),
        ("the display gone", end_by_losing_the_display, 1, False, "connection to the display was lost"),
    ]
    for name, action, code, closing, says in endings:
        run_folder = os.path.join(folder, name.replace(" ", "_"))
        os.makedirs(run_folder)
        with Display() as display:
            game = Game(display, revovi, run_folder)
            try:
                if action is None:
                    game.key("q")
                else:
                    to_table(game)
                    action(game)
                got = game.wait()
                err = [line for line in game.stderr().splitlines() if line.strip()]
                check(got == code, "%s: exit code %s, not %d; stderr %r" % (name, got, code, err))
                check(("kiitos pelist\u00e4" in game.stdout()) == closing,
                      "%s: closing text %r" % (name, game.stdout()[-80:]))
                check(len(err) <= 1 and all(says in line for line in err) and (not says or err),
                      "%s: stderr %r" % (name, err))
            finally:
                game.close()


def check_no_display(revovi, folder):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR")}
    env.setdefault("LSAN_OPTIONS", "suppressions=" + os.path.join(HERE, "lsan.supp"))
    run = subprocess.run([revovi], cwd=folder, env=env, capture_output=True, text=True, timeout=DEADLINE)
    check(run.returncode == 1, "without a display: exit code %d" % run.returncode)
    check("--headless" in run.stderr, "the message does not point at --headless: " + run.stderr)
    # Only our own message: no line from the libraries before it.
    others = [line for line in run.stderr.splitlines() if not line.startswith("revovi: ")]
    check(not others, "other lines on stderr: %r" % others)


def check_bad_picture(display, revovi, folder):
    """A missing picture stops with 103 and a truncated one with 100, the
    window closed and the message naming the file on stderr."""
    env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy", XDG_CONFIG_HOME=os.path.join(folder, "config"))
    env.setdefault("LSAN_OPTIONS", "suppressions=" + os.path.join(HERE, "lsan.supp"))
    empty = os.path.join(folder, "empty")
    broken = os.path.join(folder, "broken")
    os.makedirs(empty)
    make_pictures.main_into(broken)
    with open(os.path.join(broken, "pok3.dat"), "r+b") as f:
        f.truncate(1000)
    for data, code in ((empty, 103), (broken, 100)):
        for attempt in range(3):  # a connection the X server refused under load: again
            run = subprocess.run([revovi, "--data", data], cwd=folder, env=env, capture_output=True, text=True,
                                 timeout=DEADLINE)
            if "no display" not in run.stderr:
                break
            time.sleep(1)
        check(run.returncode == code, "a %s picture: exit code %d, not %d" % (os.path.basename(data), run.returncode,
                                                                            code))
        check("pok3.dat" in run.stderr, "the message does not name the file: " + run.stderr)
        left = subprocess.run(["/usr/bin/xdotool", "search", "--name", "^REVOVI( |$)"], env=env, capture_output=True,
                              text=True).stdout.split()
        check(not left, "a REVOVI window is left after the error")


def settings_file(config):
    path = os.path.join(config, "revovi", "settings.ini")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return f.read()


def saved(config, text):
    """Whether the settings file comes to hold `text` before the deadline."""
    return until(lambda: text in (settings_file(config) or ""))


def size(game):
    w, h, _ = game.capture()
    return w, h


def settled_size(game, want):
    """The window's size once it is `want`, or as it is after a few seconds."""
    deadline = time.time() + DEADLINE
    while True:
        geometry = [line for line in game.xdotool("getwindowgeometry", game.window).stdout.splitlines()
                    if "Geometry" in line][0].split()[-1]
        got = tuple(int(v) for v in geometry.split("x"))
        if got == want or time.time() > deadline:
            return got
        time.sleep(0.1)


def start(display, revovi, folder, config, args=()):
    os.makedirs(folder, exist_ok=True)
    return Game(display, revovi, folder, {"XDG_CONFIG_HOME": config}, args)


def own_lines(game):
    """What revovi itself wrote to stderr (a sanitizer adds its own report)."""
    return [line for line in game.stderr().splitlines() if line.startswith("revovi:")]


def close_window(game):
    send_delete_window(game.display.name, game.window)
    check(game.wait() == 0, "closing the window: exit code %s" % game.process.returncode)
    game.close()


def check_settings(display, revovi, top):
    """The window remembers its size, fullscreen, sound and coach between
    runs; --scale and --coach win for their run only; a broken file gives one warning line."""
    config = os.path.join(top, "config")
    # First run: nothing remembered; the sound off and a size of the
    # player's own, told at the next key.
    game = start(display, revovi, os.path.join(top, "1"), config)
    check(settings_file(config) is None, "a settings file before anything changed")
    game.key("F10")
    check(saved(config, "on = no"), "F10 was not remembered: %r" % settings_file(config))
    game.xdotool("windowsize", game.window, "800", "600")
    settled_size(game, (800, 600))
    game.key("shift")
    check(saved(config, "width = 800\nheight = 600"), "the size was not remembered: %r" % settings_file(config))
    close_window(game)
    check(own_lines(game) == [], "warnings on a good run: %r" % own_lines(game))

    # Second run: that size and the sound off; F10 turns it on again.
    game = start(display, revovi, os.path.join(top, "2"), config)
    got = settled_size(game, (800, 600))
    check(got == (800, 600), "the window opened at %dx%d, not 800x600" % got)
    game.key("F10")
    check(saved(config, "on = yes"), "the sound did not start off: %r" % settings_file(config))
    game.key("alt+Return")
    saved(config, "fullscreen = yes")
    text = settings_file(config) or ""
    check("fullscreen = yes" in text and "width = 800\nheight = 600" in text,
          "fullscreen was not remembered with the window's own size: %r" % text)
    close_window(game)

    # --scale wins for its run and is not remembered.
    before = settings_file(config)
    game = start(display, revovi, os.path.join(top, "3"), config, ["--scale", "1"])
    got = settled_size(game, (320, 240))
    check(got == (320, 240), "--scale 1 opened %dx%d" % got)
    close_window(game)
    check(settings_file(config) == before, "--scale was remembered: %r" % settings_file(config))

    # F9 shows the coach live: the window grows by the panel at the screen's
    # scale and shrinks back; the choice is remembered, --coach is not.
    with open(os.path.join(config, "revovi", "settings.ini"), "w") as f:
        f.write("[window]\nscale = 2\n")
    game = start(display, revovi, os.path.join(top, "5"), config)
    got = settled_size(game, (640, 480))
    check(got == (640, 480), "scale 2 opened %dx%d" % got)
    game.key("F9")
    got = settled_size(game, (1280, 480))
    check(got == (1280, 480), "F9 gave a window of %dx%d, not 1280x480" % got)
    check(saved(config, "coach = on"), "F9 was not remembered: %r" % settings_file(config))
    game.key("F9")
    got = settled_size(game, (640, 480))
    check(got == (640, 480), "F9 again left a window of %dx%d, not 640x480" % got)
    check(saved(config, "coach = off"), "F9 again was not remembered: %r" % settings_file(config))
    game.key("F9")
    close_window(game)
    game = start(display, revovi, os.path.join(top, "6"), config)
    got = settled_size(game, (1280, 480))
    check(got == (1280, 480), "the remembered coach opened %dx%d, not 1280x480" % got)
    game.key("F9")
    close_window(game)
    text = settings_file(config) or ""
    check("coach = off" in text and "scale = 2" in text, "the screen's size was lost with the coach: %r" % text)
    game = start(display, revovi, os.path.join(top, "7"), config, ["--coach"])
    got = settled_size(game, (1280, 480))
    check(got == (1280, 480), "--coach opened %dx%d, not 1280x480" % got)
    close_window(game)
    check(settings_file(config) == text, "--coach was remembered: %r" % settings_file(config))

    # A size it does not take: one warning line, that setting's default, the
    # rest of the file kept, the game plays.
    with open(os.path.join(config, "revovi", "settings.ini"), "w") as f:
        f.write("[window]\nscale = 800x600\n[sound]\non = no\n")
    game = start(display, revovi, os.path.join(top, "4"), config)
    check(size(game) != (800, 600), "a broken file's size was used")
    game.key("a")
    close_window(game)
    lines = own_lines(game)
    check(len(lines) == 1 and "settings.ini: line 2" in lines[0] and "keeps its default" in lines[0],
          "a size not taken should give one warning line, not %r" % lines)


def check_language(display, revovi, top):
    """--lang en: the titles, the title picture and the closing text in
    English, and the choice remembered for the next run; --lang fi takes it
    back."""
    config = os.path.join(top, "config")
    titles = {}

    def title_picture(game, folder):
        # The title picture once it stands still (the window may still be
        # coming up).
        def still():
            first = game.capture()
            time.sleep(0.2)
            return first if game.capture() == first else None

        shown = until(still)
        check(shown, "%s: the title never stood still" % folder)
        titles[folder] = shown

    def expect_title(game, want, where):
        deadline = time.time() + 3
        while game.title() != want and time.time() < deadline:
            time.sleep(0.05)
        check(game.title() == want, "%s: the title is %r, not %r" % (where, game.title(), want))

    def start_with_english(folder, args):
        # The pictures' folder with an English set of its own colours in en/.
        make_pictures.main_into(os.path.join(top, folder, "pictures", "en"), first=len(make_pictures.NAMES))
        return start(display, revovi, os.path.join(top, folder), config, args)

    def run(folder, args, muted, closing):
        game = start_with_english(folder, args)
        try:
            title_picture(game, folder)
            to_table(game)
            game.key("F10")
            expect_title(game, muted, "%s, after F10" % folder)
            game.key("F10", "Escape")
            check(game.wait() == 0, "%s: exit code %s" % (folder, game.process.returncode))
            check(closing in game.stdout(), "%s: the closing text is %r" % (folder, game.stdout()))
        finally:
            game.close()

    game = start_with_english("1", ["--lang", "en"])
    try:
        title_picture(game, "1")
        to_table(game)
        expect_title(game, "REVOVI", "at the table")
        game.key("minus")
        expect_title(game, "Command Prompt", "at the boss screen")
        game.key("minus", "Escape")
        check(game.wait() == 0, "exit code %s" % game.process.returncode)
        check("thank you for playing" in game.stdout(), "the closing text is %r" % game.stdout())
    finally:
        game.close()
    check("language = en" in (settings_file(config) or ""), "--lang en was not remembered: %r" % settings_file(config))
    run("2", [], "REVOVI (sound off)", "thank you for playing")
    run("3", ["--lang", "fi"], "REVOVI (\u00e4\u00e4ni pois)", "kiitos pelist\u00e4")
    check("language = fi" in (settings_file(config) or ""), "--lang fi was not remembered: %r" % settings_file(config))
    # The English title picture with --lang en and with the remembered
    # choice, the machine's own with --lang fi.
    check(titles["1"] == titles["2"], "the remembered English shows another title picture than --lang en")
    check(titles["2"] != titles["3"], "the title picture is the same in English and in Finnish")


def pointer_invisible(display_name):
    """Whether the pointer's image is fully transparent (XFixes shows the
    cursor as the server draws it); None when XFixes is not there."""
    try:
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        xf = ctypes.cdll.LoadLibrary("libXfixes.so.3")
    except OSError:
        return None

    class CursorImage(ctypes.Structure):
        _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                    ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                    ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                    ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]

    x.XOpenDisplay.restype = ctypes.c_void_p
    xf.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xf.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display_name.encode())
    check(d, "cannot open the display")
    image = xf.XFixesGetCursorImage(d).contents
    # ARGB in the low 32 bits of each long: a shown pointer has opaque pixels.
    shown = any(image.pixels[i] & 0xFF000000 for i in range(image.width * image.height))
    x.XCloseDisplay(ctypes.c_void_p(d))
    return not shown


def quit_cabinet(game):
    """The quit combination, held three seconds: the game ends."""
    game.xdotool("keydown", "F1")
    game.xdotool("keydown", "F2")
    try:
        code = game.wait(30)
    finally:
        game.xdotool("keyup", "F2")
        game.xdotool("keyup", "F1")
    check(code == 0, "the quit combination: exit code %s" % code)


def check_cabinet(revovi, top):
    """A cabinet: fullscreen at the largest whole scale, no pointer, the
    window keys and Esc and the close button doing nothing, a coin-door key
    inserting its amount, and the quit combination held as the only way out."""
    config = os.path.join(top, "config")
    os.makedirs(os.path.join(config, "revovi"))
    with open(os.path.join(config, "revovi", "settings.ini"), "w") as f:
        f.write("[cabinet]\nquit = key:F1+key:F2\nmk20 = key:F3\n")
    record = os.path.join(top, "hands.jsonl")
    # 1000x800: a whole scale of 3 (960x720) where 4:3 would fill 1000x750.
    with Display("1000x800x24") as display:
        for run, args in (("flag", ["--cabinet"]), ("settings", [])):
            if run == "settings":
                with open(os.path.join(config, "revovi", "settings.ini"), "a") as f:
                    f.write("[window]\ncabinet = on\n")
            # The X server now and then refuses a connection under load: again.
            for attempt in range(3):
                try:
                    game = start(display, revovi, os.path.join(top, run), config, args + ["--record", record])
                    break
                except Failure as e:
                    if "no display" not in str(e) or attempt == 2:
                        raise
                    time.sleep(1)
            try:
                got = settled_size(game, (1000, 800))
                check(got == (1000, 800), "%s: the cabinet's window is %dx%d, not the screen" % (run, *got))
                deadline = time.time() + 15
                while True:  # the first picture, however late
                    w, h, rgb = game.capture()
                    if colours_in((w, h, rgb)) > 8 or time.time() > deadline:
                        break
                    time.sleep(0.2)

                def dark(x0, y0, x1, y1):
                    return all(rgb[(y * w + x) * 3:(y * w + x) * 3 + 3] == b"\0\0\0"
                               for y in range(y0, y1, 3) for x in range(x0, x1, 3))

                check(dark(0, 0, 1000, 40) and dark(0, 760, 1000, 800) and dark(0, 0, 20, 800) and
                      dark(980, 0, 1000, 800), "%s: the picture is not 960x720 in the middle" % run)
                check(colours_in((w, h, rgb)) > 8, "%s: the title picture is blank" % run)
                if run == "settings":
                    quit_cabinet(game)  # the first run checked the rest
                    continue
                game.xdotool("mousemove", "--window", game.window, "500", "400")
                time.sleep(0.3)
                invisible = pointer_invisible(display.name)
                check(invisible is not False, "the mouse pointer shows in the cabinet")
                title = game.capture()
                game.key("F12", "F10", "F9", "alt+Return")
                time.sleep(0.3)
                check(pngs(game.folder) == [], "F12 saved a screenshot in the cabinet")
                check(game.title() == "REVOVI", "F10 muted the cabinet: %r" % game.title())
                check(game.capture() == title, "a window key changed the cabinet's screen")
                # To the money screen, the coin door's 20 mk, one hand at bet 1.
                game.key("x", "a", "F3")
                time.sleep(0.5)
                game.key("Escape")
                send_delete_window(display.name, game.window)
                time.sleep(0.5)
                check(game.process.poll() is None, "Esc or the close button ended the cabinet")
                # 'v' waits in the key buffer: it collects a win, and the table passes it over.
                game.key("j", "1", "2", "3", "4", "5", "j", "v")
                deadline = time.time() + 30
                hand = ""
                while "credits" not in hand and time.time() < deadline:
                    time.sleep(0.2)
                    if os.path.exists(record):
                        with open(record) as f:
                            hand = f.read()
                check('"bet":1' in hand and '"credits":19' in hand, "the coin key did not insert 20 mk: " + hand)
                quit_cabinet(game)
                check(settings_file(config).count("cabinet") >= 1 and "fullscreen = yes" not in settings_file(config),
                      "the cabinet's fullscreen was remembered: %r" % settings_file(config))
            finally:
                game.close()


# The cabinet's own text outside the machine's picture: yellow on blue.
CABINET_INK, CABINET_PAPER = b"\xff\xff\x55", b"\x00\x00\xaa"


def count_colour(capture, colour, box):
    w, _, rgb = capture
    x0, y0, x1, y1 = box
    return sum(rgb[(y * w + x) * 3:(y * w + x) * 3 + 3] == colour for y in range(y0, y1) for x in range(x0, x1))


def save_shot(capture, path):
    """A capture as a PNG, for a person to look at (REVOVI_E2E_SHOTS=DIR)."""
    w, h, rgb = capture
    subprocess.run(["/usr/bin/convert", "-size", "%dx%d" % (w, h), "-depth", "8", "rgb:-", path], input=rgb,
                   check=True, timeout=DEADLINE)


def check_cabinet_operator(revovi, top):
    """A cabinet's operator side: the attract loop at the title after its
    seconds, left by a key the machine never gets; a coin at the table held
    and its count shown under the picture, then sent at the money screen;
    the operator's screen over a machine that waits and goes on unchanged;
    the quit countdown while the combination is held; the meters' file."""
    config = os.path.join(top, "config")
    data = os.path.join(top, "data")
    os.makedirs(os.path.join(config, "revovi"))
    with open(os.path.join(config, "revovi", "settings.ini"), "w") as f:
        f.write("[window]\ncabinet = on\n[cabinet]\nquit = key:F1+key:F2\nmk20 = key:F3\nmk5 = key:F4\n"
                "operator = key:F7+key:F8\nattract = 2\n")
    shots = os.environ.get("REVOVI_E2E_SHOTS")
    below = (20, 762, 980, 798)  # the border under the 960x720 picture
    with Display("1000x800x24") as display:
        game = Game(display, revovi, os.path.join(top, "run"), {"XDG_CONFIG_HOME": config, "XDG_DATA_HOME": data})
        try:
            settled_size(game, (1000, 800))
            title = until(lambda: (lambda c: c if colours_in(c) > 8 else None)(game.capture()), 15)
            check(title, "no title picture")
            # Two seconds at the title: the machine's other pictures in turn.
            attract = until(lambda: (lambda c: c if c != title and colours_in(c) > 8 else None)(game.capture()), 20)
            check(attract, "the attract loop did not start at the title")
            if shots:
                save_shot(attract, os.path.join(shots, "attract.png"))
            game.key("x")  # back to the title, and the title does not get the x
            back = until(lambda: (lambda c: c if c == title else None)(game.capture()), 10)
            check(back, "a key did not bring the title back from the attract loop")
            time.sleep(0.5)
            check(game.capture() == title, "the key that ended the attract loop reached the machine")
            # The menu, the money screen's coin, and a coin at the table: held.
            game.key("x", "a", "F3")
            time.sleep(0.8)
            table = game.capture()
            check(count_colour(table, CABINET_INK, below) == 0, "something under the picture before a coin is held")
            game.key("F4")
            held = until(lambda: (lambda c: c if count_colour(c, CABINET_INK, below) > 50 else None)(game.capture()))
            check(held, "the held coin's count is not shown under the picture")
            if shots:
                save_shot(held, os.path.join(shots, "held.png"))
            # The operator's screen: the machine waits behind it.
            game.xdotool("keydown", "F7")
            game.xdotool("keydown", "F8")
            meters = until(lambda: (lambda c: c if count_colour(c, CABINET_PAPER, (20, 40, 980, 760)) > 400000
                                    else None)(game.capture()))
            game.xdotool("keyup", "F8")
            game.xdotool("keyup", "F7")
            check(meters, "the operator's screen did not open")
            if shots:
                save_shot(meters, os.path.join(shots, "operator.png"))
            game.key("BackSpace", "e", "j")  # asked to clear, no, then closed by j: not dealt
            time.sleep(0.8)
            check(game.capture() == held, "the machine did not wait where it was behind the operator's screen")
            # Back to the money screen: the held 5 mk goes in by itself.
            game.key("BackSpace", "a")
            time.sleep(0.8)
            gone = until(lambda: (lambda c: c if count_colour(c, CABINET_INK, below) == 0 else None)(game.capture()))
            check(gone, "the held coin was not sent at the money screen")
            # The quit combination held: a countdown, then the end.
            game.xdotool("keydown", "F1")
            game.xdotool("keydown", "F2")
            counting = until(lambda: (lambda c: c if count_colour(c, CABINET_INK, below) > 50 else None)(game.capture()),
                             10, 0.05)
            if shots and counting:
                save_shot(counting, os.path.join(shots, "quit.png"))
            try:
                code = game.wait(30)
            finally:
                game.xdotool("keyup", "F2")
                game.xdotool("keyup", "F1")
            check(counting, "no countdown while the quit combination was held")
            check(code == 0, "the quit combination: exit code %s" % code)
            with open(os.path.join(data, "revovi", "meters.json")) as f:
                import json
                m = json.load(f)["meters"]
            check(m["coins"]["20"] == 1 and m["coins"]["5"] == 1 and m["money_in"] == 25 and m["coins_held"] == [] and
                  m["power_ups"] == 1 and m["games"] == 2, "the meters: %r" % m)
        finally:
            game.close()
        # Without a quit combination the screen says so at the start.
        bare = os.path.join(top, "bare")
        os.makedirs(os.path.join(bare, "revovi"))
        with open(os.path.join(bare, "revovi", "settings.ini"), "w") as f:
            f.write("[window]\ncabinet = on\n")
        game = Game(display, revovi, os.path.join(top, "bare-run"), {"XDG_CONFIG_HOME": bare, "XDG_DATA_HOME": data})
        try:
            said = until(lambda: (lambda c: c if count_colour(c, CABINET_INK, below) > 50 else None)(game.capture()))
            check(said, "a cabinet without a quit combination does not say so on the screen")
            if shots:
                save_shot(said, os.path.join(shots, "no-quit.png"))
            game.process.terminate()
            check(game.wait(30) == 128 + signal.SIGTERM, "SIGTERM did not end the cabinet with 143")
        finally:
            game.close()


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    what, revovi = sys.argv[1], os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="revovi-desktop-") as folder:
        try:
            if what == "no_display":
                check_no_display(revovi, folder)
                print("ok")
                return 0
            missing = [t for t in TOOLS if not os.access(t, os.X_OK)]
            if missing:
                print("skipped: %s missing (apt-get install xvfb xdotool imagemagick)" % ", ".join(missing))
                return SKIP
            if what in ("bad_picture", "settings", "language", "drill"):
                with Display() as display:
                    {"bad_picture": check_bad_picture, "settings": check_settings,
                     "language": check_language, "drill": check_drill}[what](display, revovi, folder)
                print("ok")
                return 0
            standalone = {"esc_under_load": check_esc_under_load, "endings": check_endings, "clicks": check_clicks,
                          "cabinet": check_cabinet, "cabinet_operator": check_cabinet_operator}
            if what in standalone:
                if standalone[what](revovi, folder) == SKIP:
                    return SKIP
                print("ok")
                return 0
            env = {}
            if what == "sound":
                env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": os.path.join(folder, "sound.raw")}
            if what == "no_sound":
                # ALSA with a device that is nowhere: no sound card, even on
                # a machine that has one.
                env = {"SDL_AUDIODRIVER": "alsa", "AUDIODEV": "revovi_no_such_device"}
            checks = {"window": check_window, "close": check_close, "screenshot": check_screenshot,
                      "cursor": check_cursor, "title": check_title, "sound": check_sound,
                      "no_sound": check_no_sound, "coach": check_coach}
            with Display() as display:
                game = Game(display, revovi, folder, env)
                try:
                    checks[what](game)
                finally:
                    game.close()
                    sys.stderr.write(game.stderr())
        except Failure as e:
            print("FAILED:", e)
            return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
