#!/usr/bin/env python3
"""End-to-end cases for the Orrelis widget, run by run.sh inside a private
Xvfb with openbox and picom. Standard library only.

Every case starts the real program with a throw-away HOME and
XDG_CONFIG_HOME (optionally with a settings file written beforehand), drives
it with xdotool, and looks at the result through the X server (xwininfo,
xprop), screenshots of the root window, and the settings file.

    python3 e2e.py path/to/orrelis [case-name ...]
"""

import ctypes
import ctypes.util
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import traceback

SCREEN_W, SCREEN_H = 1600, 1000
DESKTOP = (0x30, 0x50, 0xA0)
DESKTOP_HEX = "#3050a0"
SECTION = "Software\\Orrelis"
WINDOW_NAME = "planet Widget"

# The planet is drawn into a 570 x 570 square at (15, 27) of the 1200 x 1200
# window, scaled by gaugeSize / 100.
PICTURE_LEFT, PICTURE_TOP, PICTURE_SIZE = 15, 27, 570

WORK = os.environ.get("E2E_WORK") or tempfile.mkdtemp(prefix="orrelis-e2e.")
PIDFILE = os.environ.get("E2E_PIDFILE", os.path.join(WORK, "pids"))
SHOTS = os.path.join(WORK, "shots")
os.makedirs(SHOTS, exist_ok=True)

BINARY = None  # set in main()
# Mouse parking spot: on the desktop, away from every window the cases make.
PARK = (SCREEN_W - 5, SCREEN_H - 5)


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


def run(args, timeout=10, check_rc=False):
    """Runs a short command and returns its stdout as text."""
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=timeout)
    if check_rc and done.returncode != 0:
        raise CaseFailed("%s failed: %s" % (" ".join(args), done.stderr.strip()))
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


def xdotool(*args):
    return run(["xdotool"] + [str(a) for a in args])


# ---------------------------------------------------------------- desktop

def set_root_pixmap(rgb):
    """Gives the root window a solid pixmap and publishes it in
    _XROOTPMAP_ID / ESETROOT_PMAP_ID, where a compositor reads the desktop
    picture from (xsetroot -solid only sets a background pixel, which picom
    does not see and paints grey instead)."""
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    vp, ul = ctypes.c_void_p, ctypes.c_ulong
    lib.XOpenDisplay.restype = vp
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XDefaultScreen.argtypes = [vp]
    lib.XRootWindow.argtypes = [vp, ctypes.c_int]
    lib.XRootWindow.restype = ul
    lib.XDefaultDepth.argtypes = [vp, ctypes.c_int]
    lib.XCreatePixmap.argtypes = [vp, ul, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
    lib.XCreatePixmap.restype = ul
    lib.XDefaultGC.argtypes = [vp, ctypes.c_int]
    lib.XDefaultGC.restype = vp
    lib.XSetForeground.argtypes = [vp, vp, ul]
    lib.XFillRectangle.argtypes = [vp, ul, vp, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                   ctypes.c_uint]
    lib.XInternAtom.argtypes = [vp, ctypes.c_char_p, ctypes.c_int]
    lib.XInternAtom.restype = ul
    lib.XChangeProperty.argtypes = [vp, ul, ul, ul, ctypes.c_int, ctypes.c_int, vp, ctypes.c_int]
    lib.XSetWindowBackgroundPixmap.argtypes = [vp, ul, ul]
    lib.XClearWindow.argtypes = [vp, ul]
    lib.XSetCloseDownMode.argtypes = [vp, ctypes.c_int]
    lib.XCloseDisplay.argtypes = [vp]

    display = lib.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open display %s" % os.environ.get("DISPLAY"))
    screen = lib.XDefaultScreen(display)
    root = lib.XRootWindow(display, screen)
    pixmap = lib.XCreatePixmap(display, root, 16, 16, lib.XDefaultDepth(display, screen))
    gc = lib.XDefaultGC(display, screen)
    lib.XSetForeground(display, gc, (rgb[0] << 16) | (rgb[1] << 8) | rgb[2])
    lib.XFillRectangle(display, pixmap, gc, 0, 0, 16, 16)
    value = (ul * 1)(pixmap)
    xa_pixmap = 20
    for name in (b"_XROOTPMAP_ID", b"ESETROOT_PMAP_ID"):
        lib.XChangeProperty(display, root, lib.XInternAtom(display, name, 0), xa_pixmap, 32, 0,
                            value, 1)
    lib.XSetWindowBackgroundPixmap(display, root, pixmap)
    lib.XClearWindow(display, root)
    lib.XSetCloseDownMode(display, 1)  # RetainPermanent: the pixmap outlives this connection
    lib.XCloseDisplay(display)


class Shot:
    """A screenshot of the root window, as composited."""

    counter = 0

    def __init__(self):
        Shot.counter += 1
        self.path = os.path.join(WORK, "shot-%d.ppm" % Shot.counter)
        run(["import", "-window", "root", "-depth", "8", "ppm:" + self.path], timeout=20,
            check_rc=True)
        with open(self.path, "rb") as f:
            data = f.read()
        os.unlink(self.path)
        # P6 header: magic, width, height, maxval, one whitespace byte.
        fields = []
        pos = 0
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

    def is_desktop(self, x, y):
        return self.pixel(x, y) == DESKTOP

    def painted_box(self, left, top, right, bottom):
        """Bounding box (x0, y0, x1, y1), inclusive, of the pixels within
        [left, right) x [top, bottom) of the screen that are not the desktop
        colour, or None."""
        left, top = max(0, left), max(0, top)
        right, bottom = min(self.width, right), min(self.height, bottom)
        if right <= left or bottom <= top:
            return None
        blank = bytes(DESKTOP) * (right - left)
        x0 = y0 = x1 = y1 = None
        for y in range(top, bottom):
            start = (y * self.width + left) * 3
            row = self.pixels[start:start + (right - left) * 3]
            if row == blank:
                continue
            xs = [i for i in range(right - left) if row[i * 3:i * 3 + 3] != blank[:3]]
            lo, hi = left + xs[0], left + xs[-1]
            x0 = lo if x0 is None else min(x0, lo)
            x1 = hi if x1 is None else max(x1, hi)
            y0 = y if y0 is None else y0
            y1 = y
        return None if x0 is None else (x0, y0, x1, y1)

    def save_png(self, name):
        path = os.path.join(SHOTS, "%s.png" % name)
        ppm = path[:-4] + ".ppm"
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height) + self.pixels)
        run(["convert", ppm, path], timeout=30)
        os.unlink(ppm)
        return path


def describe(shot, points):
    return ", ".join("(%d,%d)=%s" % (x, y, "rgb%s" % (shot.pixel(x, y),)) for x, y in points)


# ----------------------------------------------------------------- windows

def window_info(wid):
    """Geometry, depth, map state and override-redirect of a window, or None
    when it no longer exists."""
    out = run(["xwininfo", "-id", str(wid)])
    if "Absolute upper-left X" not in out:
        return None
    def field(label):
        m = re.search(r"^\s*" + re.escape(label) + r":\s*(.*)$", out, re.M)
        return m.group(1).strip() if m else ""
    return {
        "x": int(field("Absolute upper-left X")),
        "y": int(field("Absolute upper-left Y")),
        "width": int(field("Width")),
        "height": int(field("Height")),
        "depth": int(field("Depth")),
        "mapped": field("Map State") == "IsViewable",
        "override": field("Override Redirect State") == "yes",
    }


def shape_extents(wid):
    """The window's bounding shape extents as xwininfo -shape reports them."""
    out = run(["xwininfo", "-shape", "-id", str(wid)])
    m = re.search(r"(?:Window|Bounding) shape extents:\s*(\S+)", out)
    return m.group(1) if m else "?"


def window_pid(wid):
    out = xdotool("getwindowpid", wid).strip()
    return int(out) if out.isdigit() else None


def windows_of(pid, name=WINDOW_NAME):
    found = []
    for line in xdotool("search", "--name", "^%s$" % re.escape(name)).split():
        wid = int(line)
        if window_pid(wid) == pid:
            found.append(wid)
    return found


def net_wm_state(wid):
    out = run(["xprop", "-id", str(wid), "_NET_WM_STATE"])
    return set(re.findall(r"_NET_WM_STATE_[A-Z_]+", out)), out.strip()


def parent_of(wid):
    out = run(["xwininfo", "-id", str(wid), "-tree"])
    m = re.search(r"Parent window id: (0x[0-9a-f]+)", out)
    return int(m.group(1), 16) if m else None


def root_id():
    out = run(["xwininfo", "-root"])
    return int(re.search(r"Window id: (0x[0-9a-f]+)", out).group(1), 16)


def family_of(wid):
    """The window, the frames the window manager put around it, and its
    children: the windows a pointer over the widget may be reported in."""
    root = root_id()
    family = {wid}
    w = wid
    while True:
        p = parent_of(w)
        if not p or p == root:
            break
        family.add(p)
        w = p
    out = run(["xwininfo", "-id", str(wid), "-tree"])
    family.update(int(h, 16) for h in re.findall(r"^\s+(0x[0-9a-f]+)", out, re.M))
    return family


def move_mouse(x, y):
    """Moves the pointer and waits until the server has it there.
    (mousemove --sync never returns when the pointer is already there.)"""
    xdotool("mousemove", x, y)

    def there():
        out = xdotool("getmouselocation", "--shell")
        return "X=%d\n" % x in out and "Y=%d\n" % y in out
    check(wait_until(there, 5, 0.02), "pointer did not reach (%d,%d)" % (x, y))


def pointer_window_at(x, y):
    move_mouse(x, y)
    out = xdotool("getmouselocation", "--shell")
    m = re.search(r"WINDOW=(\d+)", out)
    return int(m.group(1)) if m else None


def park_mouse():
    move_mouse(*PARK)


def visible_popups(exclude):
    """Mapped override-redirect windows of the widget (its menus)."""
    found = []
    for line in xdotool("search", "--onlyvisible", "--class", "orrelis").split():
        wid = int(line)
        if wid in exclude:
            continue
        info = window_info(wid)
        if info and info["mapped"] and info["override"]:
            found.append(wid)
    return found


def wm_check_window():
    out = run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"])
    m = re.search(r"window id # (0x[0-9a-f]+)", out)
    return m.group(1) if m else None


HELPERS = []  # window managers started here; ended (and reaped) at the end of the run


def stop_helpers():
    for proc in HELPERS:
        if proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait(5)
        _forget_pid(proc.pid)


def restart_window_manager():
    """openbox --replace; returns once the new one manages windows."""
    before = wm_check_window()
    home = os.path.join(WORK, "wm-home")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    log = open(os.path.join(WORK, "openbox-replace.log"), "a")
    proc = subprocess.Popen(["openbox", "--replace"], env=env, stdout=log, stderr=log,
                            stdin=subprocess.DEVNULL)
    _record_pid(proc, "openbox")
    HELPERS.append(proc)
    after = wait_until(lambda: (wm_check_window() or before) != before and wm_check_window(), 10)
    check(after, "openbox --replace: no new window manager after 10 s")
    return proc


# ---------------------------------------------------------------- settings

def settings_text(values):
    """A settings file as the program writes it: one section, CRLF lines."""
    lines = ["[%s]" % SECTION] + ["%s=%s" % (k, v) for k, v in values.items()]
    return "\r\n".join(lines) + "\r\n"


def parse_ini(text):
    section, values = None, {}
    for line in text.replace("\r\n", "\n").split("\n"):
        s = line.strip()
        if s.startswith("[") and s.endswith("]"):
            section = s[1:-1]
            continue
        if section == SECTION and "=" in line:
            k, v = line.split("=", 1)
            values[k.strip()] = v  # the value keeps its blanks: " 300"
    return values


# Settings every case starts from unless it says otherwise: the program has
# run before (no preferences window), and the window sits at (300, 200).
BASE = {"firstTimeRun": "false", "maximiseFormX": " 300", "maximiseFormY": " 200"}


class Widget:
    """One copy of the program with its own HOME and XDG_CONFIG_HOME."""

    def __init__(self, case, settings=None):
        self.case = case
        # WORK/<case>.N/ holds this copy's home, config, runtime folder and logs.
        self.dir = tempfile.mkdtemp(prefix=case + ".", dir=WORK)
        self.home = os.path.join(self.dir, "home")
        self.config = os.path.join(self.dir, "config")
        self.runtime = os.path.join(self.dir, "runtime")
        for d in (self.home, self.config, self.runtime):
            os.mkdir(d)
        os.chmod(self.runtime, 0o700)
        self.ini = os.path.join(self.config, "Orrelis", "settings.ini")
        if settings is not None:
            self.write_settings(settings)
        self.procs = []

    # -- settings file
    def write_settings(self, values):
        text = values if isinstance(values, str) else settings_text(values)
        os.makedirs(os.path.dirname(self.ini), exist_ok=True)
        tmp = self.ini + ".e2e-tmp"
        with open(tmp, "w", newline="") as f:
            f.write(text)
        os.replace(tmp, self.ini)

    def raw_settings(self):
        try:
            with open(self.ini, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def settings(self):
        raw = self.raw_settings()
        return None if raw is None else parse_ini(raw.decode("utf-8", "replace"))

    def setting(self, key):
        values = self.settings() or {}
        return values.get(key)

    def update_settings(self, set_keys=None, remove=()):
        values = self.settings() or {}
        for k in remove:
            values.pop(k, None)
        values.update(set_keys or {})
        self.write_settings(values)

    # -- processes
    def env(self):
        env = dict(os.environ)
        for k in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_QPA_PLATFORMTHEME",
                  "QT_STYLE_OVERRIDE", "SESSION_MANAGER"):
            env.pop(k, None)
        env.update(HOME=self.home, XDG_CONFIG_HOME=self.config, XDG_RUNTIME_DIR=self.runtime,
                   QT_QPA_PLATFORM="xcb", QT_AUTO_SCREEN_SCALE_FACTOR="0")
        return env

    def start(self, *args):
        log = open(self.log_path(len(self.procs)), "w")
        proc = subprocess.Popen([BINARY] + list(args), env=self.env(), stdout=log,
                                stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                cwd=self.home)
        _record_pid(proc, os.path.basename(BINARY)[:15])
        self.procs.append(proc)
        return proc

    @property
    def proc(self):
        return self.procs[0]

    def alive(self, proc=None):
        return (proc or self.proc).poll() is None

    def main_window(self, proc=None, timeout=15):
        """Waits for the 1200 x 1200 window of the copy to be mapped."""
        proc = proc or self.proc
        def probe():
            check(proc.poll() is None, "the program ended (exit code %s) before showing its "
                                       "window; log: %s" % (proc.returncode, self.log_tail(proc)))
            for wid in windows_of(proc.pid):
                info = window_info(wid)
                if info and info["mapped"] and (info["width"], info["height"]) == (1200, 1200):
                    return wid
            return None
        wid = wait_until(probe, timeout, 0.1)
        check(wid, "no mapped 1200x1200 window named %r within %d s" % (WINDOW_NAME, timeout))
        return wid

    def wait_exit(self, proc=None, timeout=10):
        proc = proc or self.proc
        try:
            proc.wait(timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    def log_path(self, index):
        return os.path.join(self.dir, "orrelis.%d.log" % index)

    def log_tail(self, proc=None):
        proc = proc or self.proc
        path = self.log_path(self.procs.index(proc))
        try:
            with open(path, errors="replace") as f:
                return " | ".join(f.read().strip().splitlines()[-5:]) or "(empty)"
        except OSError:
            return "(no log)"

    def stop(self):
        for proc in self.procs:
            if proc.poll() is None:
                proc.send_signal(signal.SIGKILL)
                proc.wait(5)
            _forget_pid(proc.pid)


def settle_paint(timeout=5):
    """Waits until two screenshots a moment apart agree, so that checks read
    a finished paint. Returns the last one."""
    last = [Shot()]

    def probe():
        time.sleep(0.15)
        shot = Shot()
        same = shot.pixels == last[0].pixels
        last[0] = shot
        return same
    wait_until(probe, timeout, 0)
    return last[0]


def planet_box(left, top, gauge):
    """Screen box (x0, y0, x1, y1) of the planet square of a window at
    (left, top) drawn at gaugeSize `gauge`."""
    z = gauge / 100.0
    x0, y0 = left + PICTURE_LEFT * z, top + PICTURE_TOP * z
    return (x0, y0, x0 + PICTURE_SIZE * z, y0 + PICTURE_SIZE * z)


def planet_centre(left, top, gauge):
    x0, y0, x1, y1 = planet_box(left, top, gauge)
    return (round((x0 + x1) / 2), round((y0 + y1) / 2))


def right_click_menu(at, wid):
    """Right-click at `at` and wait for the popup menu; returns its id."""
    move_mouse(*at)
    xdotool("click", 3)
    popups = wait_until(lambda: visible_popups(family_of(wid)), 5, 0.1)
    check(popups, "right-click at %s opened no popup window" % (at,))
    time.sleep(0.3)  # the menu takes keys once it has grabbed the keyboard
    return popups[0]


# ------------------------------------------------------------------- cases

CASES = []


def case(fn):
    CASES.append(fn)
    return fn


@case
def first_start_creates_settings(ctx):
    w = ctx.widget()  # no settings file: an empty HOME and config folder
    check(not os.path.exists(w.ini), "settings file exists before the first start")
    w.start()
    w.main_window()
    raw = wait_until(lambda: (lambda r: r if r and b"firstTimeRun=false" in r else None)(
        w.raw_settings()), 10)
    check(raw is not None, "after the first start %s holds %r" % (w.ini, w.raw_settings()))
    text = raw.decode("utf-8", "replace")
    check("[%s]" % SECTION in [l.strip() for l in text.splitlines()],
          "no section [%s] in %r" % (SECTION, text))
    check(parse_ini(text).get("firstTimeRun") == "false",
          "firstTimeRun not 'false' inside [%s]: %r" % (SECTION, text))
    bare = raw.replace(b"\r\n", b"")
    check(b"\n" not in bare and b"\r" not in bare,
          "new settings file does not end every line with CRLF: %r" % raw)


@case
def window_name_size_depth_position(ctx):
    w = ctx.widget(BASE)
    w.start()
    wid = w.main_window()
    name = xdotool("getwindowname", wid).strip()
    check(name == WINDOW_NAME, "window name %r" % name)
    info = wait_until(lambda: (lambda i: i if i and (i["x"], i["y"]) == (300, 200) else None)(
        window_info(wid)), 5)
    info = info or window_info(wid)
    got = (info["width"], info["height"], info["depth"], info["x"], info["y"])
    check(got == (1200, 1200, 32, 300, 200),
          "width, height, depth, left, top = %s, want (1200, 1200, 32, 300, 200)" % (got,))


@case
def planet_pixels_and_transparency(ctx):
    w = ctx.widget(BASE)
    w.start()
    wid = w.main_window()
    park_mouse()
    shot = settle_paint()
    ctx.shot = shot
    inside = [(375, 278), (340, 278), (410, 278), (375, 240), (375, 315)]
    outside = [(305, 205), (900, 800), (300 + 600, 200 + 600), (1590, 990), (450, 278),
               (375, 352), (301, 278), (375, 204)]
    check(not any(shot.is_desktop(x, y) for x, y in inside),
          "planet missing inside its box: %s" % describe(shot, inside))
    bad = [p for p in outside if not shot.is_desktop(*p)]
    check(not bad, "window area outside the planet does not show the desktop colour %s: %s"
          % (DESKTOP_HEX, describe(shot, bad)))
    # Everything the window shows lies in the planet square, and fills it.
    box = shot.painted_box(300, 200, 1500, 1400)
    x0, y0, x1, y1 = planet_box(300, 200, 25)
    check(box is not None, "nothing painted")
    check(box[0] >= int(x0) and box[1] >= int(y0) and box[2] <= int(x1) and box[3] <= int(y1),
          "painted pixels span %s, outside the planet square (%.2f, %.2f)-(%.2f, %.2f)"
          % (box, x0, y0, x1, y1))
    check(box[2] - box[0] >= 130 and box[3] - box[1] >= 130,
          "painted pixels span only %s; the planet is about 142 px across" % (box,))


@case
def clicks_go_through_transparent_pixels(ctx):
    w = ctx.widget(BASE)
    w.start()
    wid = w.main_window()
    settle_paint()
    family = family_of(wid)
    table = [((375, 278), True), ((340, 300), True), ((305, 205), False), ((900, 800), False),
             ((1400, 900), False), ((460, 278), False)]
    wrong = []
    for (x, y), on_widget in table:
        got = pointer_window_at(x, y)
        if (got in family) != on_widget:
            wrong.append("(%d,%d): WINDOW=%s (widget %s, frames/children %s), want %s" % (
                x, y, got, wid, sorted(family - {wid}), "widget" if on_widget else "not widget"))
    park_mouse()
    check(not wrong, "; ".join(wrong))


def wait_setting(w, key, want, timeout=5):
    return wait_until(lambda: w.setting(key) == want, timeout)


def planet_span(shot, left, top, gauge_max=40):
    """Width and height of what the window paints within the square of the
    largest planet a case makes, or None when nothing is painted there."""
    x0, y0, x1, y1 = planet_box(left, top, gauge_max)
    box = shot.painted_box(int(x0), int(y0), int(x1) + 2, int(y1) + 2)
    return None if box is None else (box[2] - box[0] + 1, box[3] - box[1] + 1)


def span_fits(span, gauge):
    """The planet fills nearly all of its square: between 94 % of the side
    and the side itself."""
    side = PICTURE_SIZE * gauge / 100.0
    return span is not None and all(0.94 * side <= v <= side + 1 for v in span)


@case
def ctrl_wheel_resizes(ctx):
    table = [
        # scrollWheelDirection, [(button, ctrl)], gaugeSize written after each step
        # (None: a plain wheel writes nothing, which the next, ordered, step
        # proves by landing one notch away from 25 rather than two).
        ("1", [(5, False), (5, True), (5, True), (4, True), (4, True), (4, True)],
         [None, "27", "29", "27", "25", "23"]),
        ("0", [(4, False), (5, True), (4, True), (4, True)], [None, "23", "25", "27"]),
    ]
    for direction, steps, wants in table:
        w = ctx.widget(dict(BASE, scrollWheelDirection=direction))
        w.start()
        wid = w.main_window()
        settle_paint()
        gauge = 25
        move_mouse(*planet_centre(300, 200, gauge))
        for n, ((button, ctrl), want) in enumerate(zip(steps, wants)):
            if ctrl:
                xdotool("keydown", "ctrl", "click", button, "keyup", "ctrl")
            else:
                xdotool("click", button)
            if want is None:
                continue
            done = " ".join(("ctrl+" if c else "") + "button%d" % b for b, c in steps[:n + 1])
            ok = wait_setting(w, "gaugeSize", want)
            check(ok, "scrollWheelDirection=%s: after %s gaugeSize is %r, want %r"
                  % (direction, done, w.setting("gaugeSize"), want))
            # The picture follows the file.
            gauge = int(want)
            park_mouse()
            ctx.stage = "direction%s-%s" % (direction, want)
            shot = ctx.shot = settle_paint()
            span = planet_span(shot, 300, 200)
            check(span_fits(span, gauge),
                  "scrollWheelDirection=%s: after %s (gaugeSize %s, planet %.1f px) the painted "
                  "planet measures %s; window shape %s"
                  % (direction, done, want, PICTURE_SIZE * gauge / 100.0, span,
                     shape_extents(wid)))
            move_mouse(*planet_centre(300, 200, gauge))
        w.stop()


def drag(start, offset, steps=5):
    move_mouse(*start)
    xdotool("mousedown", 1)
    for i in range(1, steps + 1):
        time.sleep(0.05)
        move_mouse(start[0] + offset[0] * i // steps,
                start[1] + offset[1] * i // steps)
    time.sleep(0.05)
    xdotool("mouseup", 1)


@case
def drag_moves_and_stores(ctx):
    w = ctx.widget(BASE)
    w.start()
    wid = w.main_window()
    settle_paint()
    drag((375, 278), (100, 50))
    info = wait_until(lambda: (lambda i: i if (i["x"], i["y"]) == (400, 250) else None)(
        window_info(wid)), 5)
    got = window_info(wid)
    check(info, "after dragging by (+100,+50) the window is at (%d,%d), want (400,250)"
          % (got["x"], got["y"]))
    ok = wait_until(lambda: (w.setting("maximiseFormX"), w.setting("maximiseFormY"))
                    == (" 400", " 250"), 5)
    check(ok, "after the drag maximiseFormX/Y = %r/%r, want ' 400'/' 250'"
          % (w.setting("maximiseFormX"), w.setting("maximiseFormY")))
    park_mouse()
    shot = settle_paint()
    ctx.shot = shot
    check(not shot.is_desktop(475, 328) and shot.is_desktop(330, 230),
          "planet not drawn at its new place: %s" % describe(shot, [(475, 328), (330, 230)]))


@case
def locked_widget_does_not_drag(ctx):
    w = ctx.widget(dict(BASE, preventDragging="1"))
    w.start()
    wid = w.main_window()
    settle_paint()
    before = w.raw_settings()
    drag((375, 278), (100, 50))
    time.sleep(1.0)  # nothing is expected to happen; give it the chance to
    info = window_info(wid)
    check((info["x"], info["y"]) == (300, 200),
          "locked widget moved to (%d,%d)" % (info["x"], info["y"]))
    after = w.raw_settings()
    check(after == before, "locked drag changed the settings file: %r -> %r" % (before, after))
    park_mouse()


def level_atoms(wid):
    states, raw = net_wm_state(wid)
    return states & {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_ABOVE",
                     "_NET_WM_STATE_SKIP_TASKBAR"}, raw


@case
def window_level_and_taskbar_hints(ctx):
    table = [
        # windowLevel, showTaskbar, wanted atoms
        ("0", "0", {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_SKIP_TASKBAR"}),
        ("1", "0", {"_NET_WM_STATE_SKIP_TASKBAR"}),
        ("2", "1", {"_NET_WM_STATE_ABOVE"}),
        ("1", "1", set()),
    ]
    problems = []
    for level, taskbar, want in table:
        w = ctx.widget(dict(BASE, windowLevel=level, showTaskbar=taskbar))
        w.start()
        wid = w.main_window()
        label = "windowLevel=%s showTaskbar=%s" % (level, taskbar)

        got = wait_until(lambda: level_atoms(wid)[0] == want, 5)
        if not got:
            problems.append("%s at start: %s" % (label, level_atoms(wid)[1]))

        old_parent = parent_of(wid)
        restart_window_manager()
        wait_until(lambda: parent_of(wid) not in (None, old_parent), 5)
        time.sleep(0.3)
        got = wait_until(lambda: level_atoms(wid)[0] == want, 5)
        if not got:
            problems.append("%s after openbox --replace: %s" % (label, level_atoms(wid)[1]))

        wid = reload_with_f5(w, wid)
        if wid is None:
            problems.append("%s: F5 did not bring back a window" % label)
        else:
            got = wait_until(lambda: level_atoms(wid)[0] == want, 5)
            if not got:
                problems.append("%s after F5: %s" % (label, level_atoms(wid)[1]))
        w.stop()
    check(not problems, "; ".join(problems))


def focus(wid, at):
    """Gives the widget the keyboard focus by clicking a painted pixel."""
    move_mouse(*at)
    xdotool("click", 1)
    ok = wait_until(lambda: xdotool("getwindowfocus").strip() == str(wid), 3)
    if not ok:
        xdotool("windowactivate", "--sync", wid)
        ok = wait_until(lambda: xdotool("getwindowfocus").strip() == str(wid), 3)
    check(ok, "could not focus the widget window %s (focus is on %s)"
          % (wid, xdotool("getwindowfocus").strip()))


def reload_with_f5(w, wid):
    """Presses F5 on the widget; returns its window once it is shown again
    (the reload may make a new window or keep the old one)."""
    info = window_info(wid)
    at = planet_centre(info["x"], info["y"], float(w.setting("gaugeSize") or 25))
    focus(wid, at)
    xdotool("key", "F5")
    # A reload unmaps or replaces the window; then a mapped one comes back.
    wait_until(lambda: not (window_info(wid) or {}).get("mapped"), 3)
    try:
        return w.main_window(timeout=10)
    except CaseFailed:
        return None


@case
def f5_reloads_from_file(ctx):
    w = ctx.widget(dict(BASE, gaugeSize="25"))
    w.start()
    wid = w.main_window()
    park_mouse()
    ctx.stage = "before-f5"
    shot = ctx.shot = settle_paint()
    probe = [(520, 420), (450, 356)]  # inside the 50 % planet, outside the 25 % square
    check(all(shot.is_desktop(*p) for p in probe),
          "before F5 points outside the 25%% planet are painted: %s" % describe(shot, probe))
    w.update_settings({"gaugeSize": "50"})
    pid = w.proc.pid
    focus(wid, (375, 278))
    xdotool("key", "F5")
    park_mouse()
    ctx.stage = "after-f5"

    def grown():
        s = Shot()
        ctx.shot = s
        return not any(s.is_desktop(*p) for p in probe)
    ok = wait_until(grown, 10, 0.2)
    check(w.alive(), "the program ended on F5 (exit code %s)" % w.proc.returncode)
    check(ok, "after F5 with gaugeSize=50 the planet did not grow: %s"
          % describe(ctx.shot, probe))
    check(windows_of(pid) and w.proc.pid == pid, "the reloaded window is not of the same process")


@case
def menu_close_stores_position(ctx):
    w = ctx.widget(BASE)
    w.start()
    wid = w.main_window()
    settle_paint()
    # The position in the file must come from the closing program.
    w.update_settings(remove=("maximiseFormX", "maximiseFormY"))
    right_click_menu((375, 278), wid)
    xdotool("key", "Up", "Return")  # the last item: Close Widget
    ended = w.wait_exit(timeout=10)
    check(ended, "the program still runs 10 s after choosing Close Widget")
    got = (w.setting("maximiseFormX"), w.setting("maximiseFormY"))
    check(got == (" 300", " 200"), "after Close Widget maximiseFormX/Y = %r, want (' 300', ' 200')"
          % (got,))


@case
def sigterm_stores_position(ctx):
    w = ctx.widget(BASE)
    w.start()
    w.main_window()
    w.update_settings(remove=("maximiseFormX", "maximiseFormY"))
    w.proc.send_signal(signal.SIGTERM)
    ended = w.wait_exit(timeout=10)
    check(ended, "the program still runs 10 s after SIGTERM")
    got = (w.setting("maximiseFormX"), w.setting("maximiseFormY"))
    check(got == (" 300", " 200"), "after SIGTERM maximiseFormX/Y = %r, want (' 300', ' 200')"
          % (got,))


@case
def unhide_argument_writes_request_and_ends(ctx):
    # No first copy runs here, so the request stays in the file.
    w = ctx.widget(BASE)
    proc = w.start("unhide")
    ended = w.wait_exit(proc, timeout=10)
    check(ended, "a copy started with 'unhide' still runs after 10 s")
    check(w.setting("unhide") == "true", "after 'orrelis unhide' the file holds unhide=%r; file: %r"
          % (w.setting("unhide"), w.raw_settings()))


@case
def running_copy_takes_unhide_request(ctx):
    w = ctx.widget(BASE)
    w.start()
    w.main_window()
    second = w.start("unhide")
    check(w.wait_exit(second, timeout=10), "the 'unhide' copy still runs after 10 s")
    ended_at = time.monotonic()
    # The running copy looks every 6 s; allow one more second for a busy machine.
    gone = wait_until(lambda: w.setting("unhide") is None, 8, 0.1)
    check(gone, "unhide=%r still in the file %.1f s after the request"
          % (w.setting("unhide"), time.monotonic() - ended_at))
    check(w.alive(), "the first copy ended (exit code %s)" % w.proc.returncode)


@case
def upper_case_unhide_is_an_ordinary_copy(ctx):
    w = ctx.widget(BASE)
    w.start()
    w.main_window()
    second = w.start("UNHIDE")
    w.main_window(second)
    time.sleep(1.0)
    check(w.alive(second), "the copy started with 'UNHIDE' ended (exit code %s)"
          % second.returncode)
    check(w.setting("unhide") is None, "'UNHIDE' wrote unhide=%r" % w.setting("unhide"))


@case
def placement_rules(ctx):
    table = [
        # name, extra settings, wanted (left, top)
        ("off the right edge", {"maximiseFormX": " 5000"}, (SCREEN_W - 150, 200)),
        ("negative left", {"maximiseFormX": " -400"}, (10, 200)),
        ("landscape offsets", {"widgetLandscape": "1", "landscapeHoffset": "100",
                               "landscapeYoffset": "120"}, (100, 120)),
    ]
    problems = []
    for name, extra, want in table:
        w = ctx.widget(dict(BASE, **extra))
        w.start()
        wid = w.main_window()
        wait_until(lambda: (lambda i: (i["x"], i["y"]) == want)(window_info(wid)), 3)
        info = window_info(wid)
        if (info["x"], info["y"]) != want:
            problems.append("%s (%s): window at (%d,%d), want %s" % (
                name, ", ".join("%s=%r" % kv for kv in extra.items()), info["x"], info["y"], want))
        w.stop()
    check(not problems, "; ".join(problems))


@case
def aspect_hidden_on_landscape(ctx):
    w = ctx.widget(dict(BASE, aspectHidden="2"))
    w.start()
    wid = w.main_window()
    park_mouse()
    time.sleep(0.5)
    shot = settle_paint()
    ctx.shot = shot
    box = shot.painted_box(300, 200, 1500, 1400)
    check(box is None, "aspectHidden=2 on a landscape screen still paints %s (centre %s)"
          % (box, describe(shot, [(375, 278)])))
    got = pointer_window_at(375, 278)
    park_mouse()
    check(got not in family_of(wid), "the invisible planet still takes the pointer at (375,278)")


@case
def hide_and_unhide(ctx):
    w = ctx.widget(BASE)
    w.start()
    wid = w.main_window()
    settle_paint()
    right_click_menu((375, 278), wid)
    xdotool("key", "Up", "Up", "Return")  # second-to-last: Hide Widget
    park_mouse()
    ctx.stage = "hidden"

    def hidden():
        s = Shot()
        ctx.shot = s
        return s.is_desktop(375, 278) and s.painted_box(300, 200, 1500, 1400) is None
    check(wait_until(hidden, 5, 0.1), "after Hide Widget the planet still shows: %s, painted %s"
          % (describe(ctx.shot, [(375, 278)]), ctx.shot.painted_box(300, 200, 1500, 1400)))
    check(wait_setting(w, "widgetHidden", "1"), "after Hide Widget widgetHidden=%r"
          % w.setting("widgetHidden"))
    check(pointer_window_at(375, 278) not in family_of(wid),
          "the hidden planet still takes the pointer")
    park_mouse()

    second = w.start("unhide")
    check(w.wait_exit(second, timeout=10), "the 'unhide' copy still runs after 10 s")
    asked = time.monotonic()
    ctx.stage = "unhidden"

    def shown():
        s = Shot()
        ctx.shot = s
        return not s.is_desktop(375, 278)
    # The running copy looks every 6 s; allow one more second for a busy machine.
    check(wait_until(shown, 8, 0.2), "the planet is still hidden %.1f s after 'orrelis unhide': "
          "%s; window shape %s; file then has unhide=%r widgetHidden=%r"
          % (time.monotonic() - asked, describe(ctx.shot, [(375, 278)]), shape_extents(wid),
             w.setting("unhide"), w.setting("widgetHidden")))
    check(w.alive(), "the first copy ended (exit code %s)" % w.proc.returncode)


@case
def about_window(ctx):
    w = ctx.widget(BASE)
    w.start()
    wid = w.main_window()
    settle_paint()
    right_click_menu((375, 278), wid)
    xdotool("key", "Down", "Return")  # the first item: About
    park_mouse()

    def about():
        for a in windows_of(w.proc.pid):
            info = window_info(a)
            if a != wid and info and info["mapped"] and (info["width"], info["height"]) == (350, 675):
                return a
        return None
    aid = wait_until(about, 5, 0.1)
    check(aid, "no mapped 350x675 window named %r after choosing About" % WINDOW_NAME)
    info = window_info(aid)
    check(info["x"] == 625 and info["y"] in (162, 163),
          "About window at (%d,%d), want centred at (625, 162 or 163)" % (info["x"], info["y"]))
    rect = (info["x"], info["y"], info["x"] + 350, info["y"] + 675)

    time.sleep(0.6)
    ctx.stage = "shown"

    def painted():
        s = Shot()
        ctx.shot = s
        return s.painted_box(*rect)
    box = wait_until(painted, 5, 0.2)
    check(box, "the About window shows no pixels")
    # Click a painted pixel near the middle of what it shows.
    s = ctx.shot
    target = None
    cx, cy = (box[0] + box[2]) // 2, (box[1] + box[3]) // 2
    for dy in range(0, 200, 5):
        for y in (cy + dy, cy - dy):
            if not s.is_desktop(cx, y):
                target = (cx, y)
                break
        if target:
            break
    check(target, "no painted pixel on the About window's middle column")
    move_mouse(*target)
    xdotool("click", 1)
    park_mouse()
    ctx.stage = "clicked"

    def gone():
        i = window_info(aid)
        if not i or not i["mapped"]:
            return True
        s = Shot()
        ctx.shot = s
        return s.painted_box(*rect) is None
    check(wait_until(gone, 3, 0.1), "the About window still shows 3 s after a click on it: %s"
          % (ctx.shot.painted_box(*rect),))


# ------------------------------------------------------------------ runner

class Context:
    """What one case owns: its widget copies, and the latest screenshot of
    each stage (ctx.stage names it) for the failure report."""

    def __init__(self, name):
        self.name = name
        self.widgets = []
        self.stage = "last"
        self.kept = {}

    @property
    def shot(self):
        return self.kept.get(self.stage)

    @shot.setter
    def shot(self, value):
        self.kept[self.stage] = value

    def save_shots(self):
        return [shot.save_png("%s-%s" % (self.name, stage)) for stage, shot in self.kept.items()]

    def widget(self, settings=None):
        w = Widget(self.name, settings)
        self.widgets.append(w)
        return w

    def close(self):
        for w in self.widgets:
            w.stop()


def run_case(fn):
    ctx = Context(fn.__name__)
    try:
        park_mouse()
        fn(ctx)
        if os.environ.get("E2E_SAVE_ALL") == "1":
            ctx.save_shots()
        return True, ""
    except CaseFailed as e:
        why = str(e)
    except Exception as e:  # a broken case, not a broken program
        why = "error in the case: %s: %s" % (type(e).__name__, e)
        traceback.print_exc(file=open(os.path.join(WORK, "%s.trace" % fn.__name__), "w"))
    finally:
        for k in ("ctrl", "shift"):
            run(["xdotool", "keyup", k])
        run(["xdotool", "mouseup", "1"])
        try:
            final = Shot()
        except Exception:
            final = None
        ctx.close()
    paths = []
    try:
        paths.extend(ctx.save_shots())
        if final is not None:
            paths.append(final.save_png(fn.__name__ + "-end"))
    except Exception:
        pass
    if paths:
        why += " [screenshots: %s]" % ", ".join(paths)
    return False, why


def main():
    global BINARY
    BINARY = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2:]
    set_root_pixmap(DESKTOP)
    if os.environ.get("E2E_COMPOSITOR") == "0":
        print("note: no compositor; transparent pixels may not show the desktop")
    # The desktop must read as the known colour before anything is judged by it.
    shot = wait_until(lambda: (lambda s: s if s.is_desktop(5, 5) and s.is_desktop(800, 500)
                               else None)(Shot()), 5, 0.1)
    passed = failed = 0
    try:
        passed, failed = run_cases(shot, wanted)
    finally:
        stop_helpers()
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


def run_cases(shot, wanted):
    passed = failed = 0
    if not shot:
        print("FAIL setup: the desktop does not show %s" % DESKTOP_HEX)
        failed += 1
    else:
        unknown = [n for n in wanted if n not in [c.__name__ for c in CASES]]
        for n in unknown:
            print("FAIL %s: no such case" % n)
            failed += 1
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
    return passed, failed


if __name__ == "__main__":
    sys.exit(main())
