#!/usr/bin/env python3
"""Rotation cases for the Orrelis widget, run by rotation.sh on an Xorg
(dummy driver) server whose screen turns between 1600x1000 and 1000x1600
with xrandr, with openbox and a solid desktop colour. Standard library only.

Each case starts the real program with a throw-away HOME and
XDG_CONFIG_HOME and a settings file written beforehand, turns the screen,
and reads where the window went (xwininfo) and what the screen shows
(screenshots of the root window).

On every change of screen size the program re-applies its placement rules:
at once on the screen's change signal, at the latest on its 2.5 s rotation
timer. The checks poll for the expected state with a deadline well past
that, so a busy machine does not fail them, and then make sure the state
holds past one more timer period.

    python3 rotation.py path/to/orrelis [case-name ...]
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import traceback

LANDSCAPE = (1600, 1000)
PORTRAIT = (1000, 1600)
DESKTOP = (0x30, 0x50, 0xA0)  # xsetroot -solid '#3050a0' in rotation.sh
SECTION = "Software\\Orrelis"
WINDOW_NAME = "planet Widget"
WINDOW_SIZE = (1200, 1200)

# With gaugeSize 25 the planet lies within (left+3.75 .. left+146.25,
# top+6.75 .. top+149.25) of the window; its centre is at (left+75, top+78).
PLANET_BOX = (3.75, 6.75, 146.25, 149.25)
PLANET_CENTRE = (75, 78)

# The program re-places its window within 2.5 s of a screen change; polls
# give it more than twice that before calling it a fault.
REPLACE_DEADLINE = 6.0
# After the expected state shows up it must still be there once the
# rotation timer has had a chance to run again.
HOLD = 3.0
START_DEADLINE = 15.0

WORK = os.environ.get("ROTATION_WORK") or tempfile.mkdtemp(prefix="orrelis-rotation.")
PIDFILE = os.environ.get("ROTATION_PIDFILE", os.path.join(WORK, "pids"))
BINARY = None  # set in main()


class CaseFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CaseFailed(message)


# ------------------------------------------------------------- processes

def _record_pid(proc, name):
    with open(PIDFILE, "a") as f:
        f.write("%d %s\n" % (proc.pid, name))


def _forget_pid(pid):
    try:
        with open(PIDFILE) as f:
            lines = [l for l in f if l.split()[:1] != [str(pid)]]
        with open(PIDFILE, "w") as f:
            f.writelines(lines)
    except OSError:
        pass


def run(args, timeout=20, check_rc=False, binary=False):
    done = subprocess.run([str(a) for a in args], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=timeout, text=not binary)
    if check_rc and done.returncode != 0:
        err = done.stderr if not binary else done.stderr.decode("utf-8", "replace")
        raise CaseFailed("%s failed: %s" % (" ".join(map(str, args)), err.strip()))
    return done.stdout


def wait_until(probe, timeout, interval=0.05):
    """Calls probe() until it returns something true or the time is up;
    returns the last value."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value or time.monotonic() >= end:
            return value
        time.sleep(interval)


# ------------------------------------------------------------------ screen

def screen_size():
    out = run(["xwininfo", "-root"])
    w = re.search(r"^\s*Width:\s*(\d+)", out, re.M)
    h = re.search(r"^\s*Height:\s*(\d+)", out, re.M)
    return (int(w.group(1)), int(h.group(1))) if w and h else None


def set_screen(size):
    """Turns the screen to `size` and waits until the root window has it."""
    if screen_size() == size:
        return
    run(["xrandr", "-s", "%dx%d" % size], check_rc=True)
    got = wait_until(lambda: screen_size() == size, 10, 0.05)
    check(got, "xrandr -s %dx%d: the root window is %s" % (size + (screen_size(),)))


class Shot:
    """A screenshot of the whole root window."""

    def __init__(self):
        data = run(["import", "-window", "root", "-depth", "8", "ppm:-"], timeout=30,
                   check_rc=True, binary=True)
        # P6 header: magic, width, height, maxval, one whitespace byte.
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        check(fields[0] == b"P6" and fields[3] == b"255", "unexpected screenshot format %r" % fields)
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:]

    def pixel(self, x, y):
        i = (int(y) * self.width + int(x)) * 3
        return tuple(self.pixels[i:i + 3])

    def painted(self, left, top, right, bottom):
        """Number of pixels in [left, right) x [top, bottom), clipped to the
        screen, that are not the desktop colour."""
        left, top = max(0, int(left)), max(0, int(top))
        right, bottom = min(self.width, int(right)), min(self.height, int(bottom))
        if right <= left or bottom <= top:
            return 0
        blank = bytes(DESKTOP)
        count = 0
        for y in range(top, bottom):
            start = (y * self.width + left) * 3
            row = self.pixels[start:start + (right - left) * 3]
            if row == blank * (right - left):
                continue
            count += sum(1 for i in range(0, len(row), 3) if row[i:i + 3] != blank)
        return count


def planet_box(left, top):
    return (left + PLANET_BOX[0], top + PLANET_BOX[1], left + PLANET_BOX[2] + 1,
            top + PLANET_BOX[3] + 1)


def planet_state(left, top):
    """What the screen shows where the planet of a window at (left, top)
    is: (centre pixel, painted pixels in the planet's box, painted pixels
    anywhere on the screen)."""
    shot = Shot()
    cx, cy = left + PLANET_CENTRE[0], top + PLANET_CENTRE[1]
    centre = shot.pixel(cx, cy) if 0 <= cx < shot.width and 0 <= cy < shot.height else None
    return centre, shot.painted(*planet_box(left, top)), shot.painted(0, 0, shot.width,
                                                                       shot.height)


def planet_visible(left, top):
    centre, in_box, _ = planet_state(left, top)
    # The planet is a disc about 142 px across: most of its box is painted.
    return centre is not None and centre != DESKTOP and in_box > 10000


def planet_gone(left, top):
    centre, in_box, anywhere = planet_state(left, top)
    return centre == DESKTOP and in_box == 0 and anywhere == 0


def describe_planet(left, top):
    centre, in_box, anywhere = planet_state(left, top)
    return ("centre (%d,%d) shows rgb%s, %d painted pixels in the planet's box, %d on the "
            "whole screen (desktop rgb%s)"
            % (left + PLANET_CENTRE[0], top + PLANET_CENTRE[1], centre, in_box, anywhere,
               DESKTOP))


# ----------------------------------------------------------------- windows

def window_info(wid):
    out = run(["xwininfo", "-id", wid])
    if "Absolute upper-left X" not in out:
        return None

    def field(label):
        m = re.search(r"^\s*" + re.escape(label) + r":\s*(-?\d+|\S+)", out, re.M)
        return m.group(1) if m else ""
    return {
        "x": int(field("Absolute upper-left X")),
        "y": int(field("Absolute upper-left Y")),
        "width": int(field("Width")),
        "height": int(field("Height")),
        "mapped": field("Map State") == "IsViewable",
    }


def window_pid(wid):
    out = run(["xdotool", "getwindowpid", wid]).strip()
    return int(out) if out.isdigit() else None


def position(wid):
    info = window_info(wid)
    return None if info is None or not info["mapped"] else (info["x"], info["y"])


def settings_text(values):
    lines = ["[%s]" % SECTION] + ["%s=%s" % (k, v) for k, v in values.items()]
    return "\r\n".join(lines) + "\r\n"


class Widget:
    """One copy of the program with its own HOME, XDG_CONFIG_HOME and
    XDG_RUNTIME_DIR under the work folder."""

    def __init__(self, case, settings):
        self.dir = tempfile.mkdtemp(prefix=case + ".", dir=WORK)
        self.home = os.path.join(self.dir, "home")
        self.config = os.path.join(self.dir, "config")
        self.runtime = os.path.join(self.dir, "runtime")
        for d in (self.home, self.config, self.runtime):
            os.mkdir(d)
        os.chmod(self.runtime, 0o700)
        ini = os.path.join(self.config, "Orrelis", "settings.ini")
        os.makedirs(os.path.dirname(ini))
        with open(ini, "w", newline="") as f:
            f.write(settings_text(dict({"firstTimeRun": "false"}, **settings)))
        self.log = os.path.join(self.dir, "orrelis.log")
        self.proc = None

    def start(self):
        env = dict(os.environ)
        for k in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_QPA_PLATFORMTHEME",
                  "QT_STYLE_OVERRIDE", "SESSION_MANAGER", "QT_ENABLE_HIGHDPI_SCALING"):
            env.pop(k, None)
        env.update(HOME=self.home, XDG_CONFIG_HOME=self.config, XDG_RUNTIME_DIR=self.runtime,
                   QT_QPA_PLATFORM="xcb", QT_AUTO_SCREEN_SCALE_FACTOR="0")
        with open(self.log, "w") as log:
            self.proc = subprocess.Popen([BINARY], env=env, stdout=log, stderr=subprocess.STDOUT,
                                         stdin=subprocess.DEVNULL, cwd=self.home)
        _record_pid(self.proc, os.path.basename(BINARY)[:15])

    def log_tail(self):
        try:
            with open(self.log, errors="replace") as f:
                return " | ".join(f.read().strip().splitlines()[-5:]) or "(empty)"
        except OSError:
            return "(no log)"

    def main_window(self):
        """The first mapped 1200 x 1200 window named "planet Widget" of this
        copy (the About window has the same name but is smaller and hidden)."""
        def probe():
            check(self.proc.poll() is None,
                  "the program ended (exit code %s) before showing its window; log: %s"
                  % (self.proc.returncode, self.log_tail()))
            out = run(["xdotool", "search", "--name", "^%s$" % re.escape(WINDOW_NAME)])
            for wid in out.split():
                if window_pid(wid) != self.proc.pid:
                    continue
                info = window_info(wid)
                if info and info["mapped"] and (info["width"], info["height"]) == WINDOW_SIZE:
                    return wid
            return None
        wid = wait_until(probe, START_DEADLINE, 0.1)
        check(wid, "no mapped %dx%d window named %r within %d s"
              % (WINDOW_SIZE + (WINDOW_NAME, START_DEADLINE)))
        return wid

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def stop(self):
        if self.proc is None:
            return
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
        self.proc.wait(10)
        _forget_pid(self.proc.pid)


# -------------------------------------------------------------- checks

class Case:
    def __init__(self, name):
        self.name = name
        self.widgets = []

    def widget(self, settings):
        w = Widget(self.name, settings)
        self.widgets.append(w)
        return w

    def close(self):
        for w in self.widgets:
            w.stop()


def start_at(case, screen, settings, where):
    """Turns the screen to `screen`, starts the program with `settings`
    and waits for its window at `where`. Returns (widget, window id)."""
    set_screen(screen)
    w = case.widget(settings)
    w.start()
    wid = w.main_window()
    got = wait_until(lambda: position(wid) == where, 10)
    check(got, "on %dx%d the window starts at %s, want %s"
          % (screen + (position(wid), where)))
    return w, wid


def rotate_and_expect(w, wid, screen, where, what):
    """Turns the screen and waits for the window to be placed at `where`,
    then makes sure it stays there past another rotation timer period."""
    before = position(wid)
    set_screen(screen)
    t0 = time.monotonic()
    got = wait_until(lambda: position(wid) == where, REPLACE_DEADLINE)
    took = time.monotonic() - t0
    check(w.alive(), "the program ended (exit code %s) after the screen turned to %dx%d; "
          "log: %s" % ((w.proc.returncode,) + screen + (w.log_tail(),)))
    check(got, "%s: %.0f s after the screen turned to %dx%d the window is at %s (was %s), "
          "want %s" % ((what, REPLACE_DEADLINE) + screen + (position(wid), before, where)))
    time.sleep(HOLD)
    now = position(wid)
    check(now == where, "%s: the window reached %s on %dx%d after %.1f s but %.0f s later "
          "it is at %s" % ((what, where) + screen + (took, HOLD, now)))


# ------------------------------------------------------------------- cases

CASES = []


def case(fn):
    CASES.append(fn)
    return fn


@case
def portrait_pulls_window_back_from_the_right(c):
    # Left 1300 fits the 1600 wide landscape screen; the 1000 wide portrait
    # one puts it past width - 50, so the window goes to width - 150 = 850.
    # (openbox on its own would only nudge it to 880.)
    w, wid = start_at(c, LANDSCAPE, {"maximiseFormX": " 1300", "maximiseFormY": " 200"},
                      (1300, 200))
    check(wait_until(lambda: planet_visible(1300, 200), 10),
          "landscape: no planet at (1300,200): %s" % describe_planet(1300, 200))
    rotate_and_expect(w, wid, PORTRAIT, (850, 200), "left 1300 > 1000 - 50")
    check(wait_until(lambda: planet_visible(850, 200), 5),
          "portrait: the window is at (850,200) but its planet is not shown there: %s"
          % describe_planet(850, 200))


@case
def landscape_pulls_window_up_from_the_bottom(c):
    # Top 1300 fits the 1600 high portrait screen; on the 1000 high landscape
    # one it is past height - 50, so the window goes to height - 150 = 850.
    w, wid = start_at(c, PORTRAIT, {"maximiseFormX": " 200", "maximiseFormY": " 1300"},
                      (200, 1300))
    rotate_and_expect(w, wid, LANDSCAPE, (200, 850), "top 1300 > 1000 - 50")
    check(wait_until(lambda: planet_visible(200, 850), 5),
          "landscape: the window is at (200,850) but its planet is not shown there: %s"
          % describe_planet(200, 850))


@case
def proportional_position_follows_rotation(c):
    # (800, 250) on 1600x1000 is 50 % across and 25 % down: (500, 400) on
    # 1000x1600, and back again.
    w, wid = start_at(c, LANDSCAPE, {"maximiseFormX": " 800", "maximiseFormY": " 250",
                                     "widgetPosition": "1"}, (800, 250))
    rotate_and_expect(w, wid, PORTRAIT, (500, 400), "widgetPosition=1, to portrait")
    rotate_and_expect(w, wid, LANDSCAPE, (800, 250), "widgetPosition=1, back to landscape")


@case
def fixed_portrait_position(c):
    w, wid = start_at(c, LANDSCAPE, {"maximiseFormX": " 300", "maximiseFormY": " 200",
                                     "widgetPortrait": "1", "portraitHoffset": "100",
                                     "portraitYoffset": "900"}, (300, 200))
    rotate_and_expect(w, wid, PORTRAIT, (100, 900), "widgetPortrait=1 at (100,900)")


@case
def portrait_hides_planet(c):
    # aspectHidden=1: shown in landscape, fully transparent in portrait.
    w, wid = start_at(c, LANDSCAPE, {"maximiseFormX": " 300", "maximiseFormY": " 200",
                                     "aspectHidden": "1"}, (300, 200))
    check(wait_until(lambda: planet_visible(300, 200), 10),
          "aspectHidden=1, landscape: the planet should show: %s" % describe_planet(300, 200))
    hide_on_rotation(w, wid, PORTRAIT, (300, 200), "aspectHidden=1")


@case
def landscape_hides_planet(c):
    # aspectHidden=2: shown in portrait, fully transparent in landscape.
    w, wid = start_at(c, PORTRAIT, {"maximiseFormX": " 300", "maximiseFormY": " 200",
                                    "aspectHidden": "2"}, (300, 200))
    check(wait_until(lambda: planet_visible(300, 200), 10),
          "aspectHidden=2, portrait: the planet should show: %s" % describe_planet(300, 200))
    hide_on_rotation(w, wid, LANDSCAPE, (300, 200), "aspectHidden=2")


def hide_on_rotation(w, wid, screen, where, what):
    set_screen(screen)
    gone = wait_until(lambda: planet_gone(*where), REPLACE_DEADLINE, 0.1)
    check(w.alive(), "%s: the program ended (exit code %s) after the screen turned; log: %s"
          % (what, w.proc.returncode, w.log_tail()))
    check(gone, "%s: %.0f s after the screen turned to %dx%d the planet still shows: %s"
          % ((what, REPLACE_DEADLINE) + screen + (describe_planet(*where),)))
    # Transparent, not closed, unmapped or moved away.
    check(position(wid) == where, "%s: the window is %s after the rotation, want mapped at %s"
          % (what, position(wid) or "gone or unmapped", where))
    time.sleep(HOLD)
    check(planet_gone(*where), "%s: the planet vanished after the rotation but came back: %s"
          % (what, describe_planet(*where)))
    check(position(wid) == where, "%s: %.0f s after hiding, the window is %s, want %s"
          % (what, HOLD, position(wid) or "gone or unmapped", where))


# ------------------------------------------------------------------- main

def run_case(fn):
    c = Case(fn.__name__)
    try:
        fn(c)
        return True, ""
    except CaseFailed as e:
        return False, str(e)
    except Exception:  # a broken helper or tool is this case's failure, not the run's
        return False, traceback.format_exc().strip().replace("\n", " | ")
    finally:
        c.close()


def main():
    global BINARY
    BINARY = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2:]
    passed = failed = 0
    for name in wanted:
        if name not in [fn.__name__ for fn in CASES]:
            print("FAIL %s: no such case" % name, flush=True)
            failed += 1
    # The desktop must show its colour everywhere before anything is judged by it.
    try:
        set_screen(LANDSCAPE)
        ready = wait_until(lambda: Shot().painted(0, 0, *LANDSCAPE) == 0, 5, 0.1)
        setup_error = None if ready else "the empty desktop does not show rgb%s everywhere" % (
            DESKTOP,)
    except CaseFailed as e:
        setup_error = str(e)
    if setup_error:
        print("FAIL setup: %s" % setup_error, flush=True)
        failed += 1
    else:
        for fn in CASES:
            if wanted and fn.__name__ not in wanted:
                continue
            ok, why = run_case(fn)
            if ok:
                passed += 1
                print("PASS %s" % fn.__name__, flush=True)
            else:
                failed += 1
                print("FAIL %s: %s" % (fn.__name__, why), flush=True)
    print("%d passed, %d failed" % (passed, failed), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
