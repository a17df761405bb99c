"""What the end-to-end suites share: running tools and copies of the
program, screenshots, window look-ups, settings files, and the loop that
runs the cases and prints their results. Standard library only.

A suite (e2e.py, rotation.py) is started by its shell script (run.sh,
rotation.sh, both built on common.sh), which has already started the X
server and the window manager. The script hands over the work folder and
the pid file in <PREFIX>_WORK and <PREFIX>_PIDFILE; every process started
here is written to that file ("pid name"), so that the script can end what
a broken or interrupted run leaves behind.

    suite = harness.Suite("E2E")

    @suite.case
    def some_case(ctx):
        w, wid = ctx.started({"firstTimeRun": "false"})
        ...

    sys.exit(suite.main())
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

DESKTOP = (0x30, 0x50, 0xA0)
DESKTOP_HEX = "#%02x%02x%02x" % DESKTOP
SECTION = "Software\\Orrelis"
WINDOW_NAME = "planet Widget"
ABOUT_SIZE = (350, 675)
START_DEADLINE = 15.0

# Set by Suite() and Suite.main().
WORK = None
PIDFILE = None
SHOTS = None
BINARY = None


class CaseFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CaseFailed(message)


# ------------------------------------------------------------- processes

def record_pid(proc, name):
    with open(PIDFILE, "a") as f:
        f.write("%d %s\n" % (proc.pid, name))


def forget_pid(pid):
    try:
        with open(PIDFILE) as f:
            lines = [l for l in f if l.split()[:1] != [str(pid)]]
        with open(PIDFILE, "w") as f:
            f.writelines(lines)
    except OSError:
        pass


def run(args, timeout=20, check_rc=False, binary=False):
    """Runs a short command and returns its stdout, as text unless
    `binary`."""
    args = [str(a) for a in args]
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=timeout, text=not binary)
    if check_rc and done.returncode != 0:
        err = done.stderr.decode("utf-8", "replace") if binary else done.stderr
        raise CaseFailed("%s failed: %s" % (" ".join(args), err.strip()))
    return done.stdout


def xdotool(*args):
    return run(["xdotool"] + list(args))


def wait_until(probe, timeout, interval=0.05):
    """Calls probe() until it returns something true or the time is up;
    returns the last value."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value or time.monotonic() >= end:
            return value
        time.sleep(interval)


def release_input():
    """Lets go of whatever keys and buttons a failed case may have left
    pressed."""
    for key in ("ctrl", "shift"):
        xdotool("keyup", key)
    xdotool("mouseup", 1)


# ---------------------------------------------------------------- desktop

def xlib():
    """libX11 through ctypes, with the types of the calls the harness and
    desktop_window.py make declared (a 64-bit pointer must not pass as int)."""
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    vp, ul = ctypes.c_void_p, ctypes.c_ulong
    lib.XOpenDisplay.restype = vp
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XDefaultScreen.argtypes = [vp]
    lib.XRootWindow.argtypes = [vp, ctypes.c_int]
    lib.XRootWindow.restype = ul
    lib.XInternAtom.argtypes = [vp, ctypes.c_char_p, ctypes.c_int]
    lib.XInternAtom.restype = ul
    lib.XChangeProperty.argtypes = [vp, ul, ul, ul, ctypes.c_int, ctypes.c_int, vp, ctypes.c_int]
    lib.XFlush.argtypes = [vp]
    lib.XCloseDisplay.argtypes = [vp]
    return lib


def set_root_pixmap(rgb):
    """Gives the root window a solid pixmap and publishes it in
    _XROOTPMAP_ID / ESETROOT_PMAP_ID, where a compositor reads the desktop
    picture from (xsetroot -solid only sets a background pixel, which picom
    does not see and paints grey instead). Without a compositor the server
    itself tiles the root with it, at whatever size the screen has."""
    lib = xlib()
    vp, ul = ctypes.c_void_p, ctypes.c_ulong
    lib.XDefaultDepth.argtypes = [vp, ctypes.c_int]
    lib.XCreatePixmap.argtypes = [vp, ul, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
    lib.XCreatePixmap.restype = ul
    lib.XDefaultGC.argtypes = [vp, ctypes.c_int]
    lib.XDefaultGC.restype = vp
    lib.XSetForeground.argtypes = [vp, vp, ul]
    lib.XFillRectangle.argtypes = [vp, ul, vp, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                   ctypes.c_uint]
    lib.XSetWindowBackgroundPixmap.argtypes = [vp, ul, ul]
    lib.XClearWindow.argtypes = [vp, ul]
    lib.XSetCloseDownMode.argtypes = [vp, ctypes.c_int]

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


def send_to_root(window, message, data):
    """Asks the window manager, as a pager or a window's own program would,
    with a client message MESSAGE about WINDOW (0: the root, for the screen) sent to the
    root window; DATA: up to five longs, atom names among them allowed."""
    lib = xlib()
    vp, ul = ctypes.c_void_p, ctypes.c_ulong

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ul), ("send_event", ctypes.c_int),
                    ("display", vp), ("window", ul), ("message_type", ul),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

    lib.XDefaultRootWindow.argtypes = [vp]
    lib.XDefaultRootWindow.restype = ul
    lib.XSendEvent.argtypes = [vp, ul, ctypes.c_int, ctypes.c_long, vp]

    display = lib.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open display %s" % os.environ.get("DISPLAY"))
    root = lib.XDefaultRootWindow(display)
    event = Event()
    m = event.message
    m.type, m.send_event, m.display, m.format = 33, 1, display, 32  # ClientMessage
    m.window = int(window) or root
    m.message_type = lib.XInternAtom(display, message.encode(), 0)
    for i, value in enumerate(data):
        m.data[i] = lib.XInternAtom(display, value.encode(), 0) if isinstance(value, str) else value
    substructure = (1 << 19) | (1 << 20)  # SubstructureNotify | SubstructureRedirect
    lib.XSendEvent(display, root, 0, substructure, ctypes.byref(event))
    lib.XFlush(display)
    lib.XCloseDisplay(display)


def paint_desktop(bottom=None):
    """Paints the desktop DESKTOP and waits until the screen shows it (above
    row `bottom`, where given: a window manager's panel may lie below);
    returns None, or what is wrong."""
    set_root_pixmap(DESKTOP)
    if wait_until(lambda: Shot().painted(bottom=bottom) == 0, 5, 0.1):
        return None
    return "the empty desktop does not show %s everywhere%s" % (
        DESKTOP_HEX, "" if bottom is None else " above row %d" % bottom)


class Shot:
    """A screenshot of the root window (as composited, where a compositor
    runs)."""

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

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def pixel(self, x, y):
        i = (int(y) * self.width + int(x)) * 3
        return tuple(self.pixels[i:i + 3])

    def is_desktop(self, x, y):
        return self.pixel(x, y) == DESKTOP

    def _painted_rows(self, left, top, right, bottom):
        """(y, xs) for every row of [left, right) x [top, bottom), clipped to
        the screen, that has pixels other than the desktop colour, with the
        x of those pixels."""
        left, top = max(0, int(left)), max(0, int(top))
        right, bottom = min(self.width, int(right)), min(self.height, int(bottom))
        if right <= left or bottom <= top:
            return
        blank = bytes(DESKTOP)
        blank_row = blank * (right - left)
        for y in range(top, bottom):
            start = (y * self.width + left) * 3
            row = self.pixels[start:start + (right - left) * 3]
            if row != blank_row:
                yield y, [left + i // 3 for i in range(0, len(row), 3) if row[i:i + 3] != blank]

    def painted(self, left=0, top=0, right=None, bottom=None):
        """How many pixels in the box (the whole screen by default) are not
        the desktop colour."""
        right = self.width if right is None else right
        bottom = self.height if bottom is None else min(bottom, self.height)
        return sum(len(xs) for _, xs in self._painted_rows(left, top, right, bottom))

    def painted_box(self, left, top, right, bottom):
        """Bounding box (x0, y0, x1, y1), inclusive, of the pixels within
        [left, right) x [top, bottom) of the screen that are not the desktop
        colour, or None."""
        rows = list(self._painted_rows(left, top, right, bottom))
        if not rows:
            return None
        return (min(xs[0] for _, xs in rows), rows[0][0], max(xs[-1] for _, xs in rows),
                rows[-1][0])

    def describe(self, points):
        return ", ".join("(%d,%d)=rgb%s" % (x, y, self.pixel(x, y)) for x, y in points)

    def save_png(self, name):
        os.makedirs(SHOTS, exist_ok=True)
        path = os.path.join(SHOTS, "%s.png" % name)
        ppm = path[:-4] + ".ppm"
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height) + self.pixels)
        run(["convert", ppm, path], timeout=30)
        os.unlink(ppm)
        return path


# ----------------------------------------------------------------- windows

def window_info(wid):
    """Geometry, depth, map state and override-redirect of a window, or None
    when it no longer exists."""
    out = run(["xwininfo", "-id", wid])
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


def position(wid):
    """(left, top) of a mapped window, or None."""
    info = window_info(wid)
    return None if info is None or not info["mapped"] else (info["x"], info["y"])


def window_pid(wid):
    out = xdotool("getwindowpid", wid).strip()
    return int(out) if out.isdigit() else None


def windows_of(pid, name=WINDOW_NAME):
    """The ids of the windows named `name` that process `pid` owns."""
    found = []
    for line in xdotool("search", "--name", "^%s$" % re.escape(name)).split():
        wid = int(line)
        if window_pid(wid) == pid:
            found.append(wid)
    return found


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


# ------------------------------------------------------------------ widget

class Widget:
    """Copies of the program sharing one HOME, XDG_CONFIG_HOME and
    XDG_RUNTIME_DIR, all under WORK/<case>.N/ with their logs. `env` changes
    their environment further: a value of None removes the variable."""

    def __init__(self, case, settings=None, env=None):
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
        self.extra_env = env or {}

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
                  "QT_STYLE_OVERRIDE", "SESSION_MANAGER", "QT_ENABLE_HIGHDPI_SCALING"):
            env.pop(k, None)
        env.update(HOME=self.home, XDG_CONFIG_HOME=self.config, XDG_RUNTIME_DIR=self.runtime,
                   QT_QPA_PLATFORM="xcb", QT_AUTO_SCREEN_SCALE_FACTOR="0")
        for k, v in self.extra_env.items():
            if v is None:
                env.pop(k, None)
            else:
                env[k] = v
        return env

    def start(self, *args):
        with open(self.log_path(len(self.procs)), "w") as log:
            proc = subprocess.Popen([BINARY] + list(args), env=self.env(), stdout=log,
                                    stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                    cwd=self.home)
        record_pid(proc, os.path.basename(BINARY)[:15])
        self.procs.append(proc)
        return proc

    @property
    def proc(self):
        return self.procs[0]

    def alive(self, proc=None):
        return (proc or self.proc).poll() is None

    def check_alive(self, when, proc=None):
        proc = proc or self.proc
        check(proc.poll() is None, "the program ended (exit code %s) %s; log: %s"
              % (proc.returncode, when, self.log_tail(proc)))

    def main_window(self, proc=None, timeout=START_DEADLINE):
        """Waits for the planet's window of the copy to be mapped (the About
        window has the same name, its own size, and is hidden at first)."""
        proc = proc or self.proc

        def probe():
            self.check_alive("before showing its window", proc)
            for wid in windows_of(proc.pid):
                info = window_info(wid)
                if info and info["mapped"] and (info["width"], info["height"]) != ABOUT_SIZE:
                    return wid
            return None
        wid = wait_until(probe, timeout, 0.1)
        check(wid, "no mapped window named %r within %d s" % (WINDOW_NAME, timeout))
        return wid

    def wait_exit(self, proc=None, timeout=10):
        try:
            (proc or self.proc).wait(timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    def log_path(self, index):
        return os.path.join(self.dir, "orrelis.%d.log" % index)

    def log_tail(self, proc=None):
        path = self.log_path(self.procs.index(proc or self.proc))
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
            forget_pid(proc.pid)


# ------------------------------------------------------------------ runner

class Context:
    """What one case owns: its copies of the program, and the latest
    screenshot of each stage (ctx.stage names it) for the failure report."""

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

    def look(self):
        """A new screenshot, kept as the current stage's."""
        self.shot = Shot()
        return self.shot

    def save_shots(self):
        return [shot.save_png("%s-%s" % (self.name, stage)) for stage, shot in self.kept.items()]

    def widget(self, settings=None, env=None):
        w = Widget(self.name, settings, env)
        self.widgets.append(w)
        return w

    def started(self, settings=None, env=None):
        """A copy started with `settings` (and `env`, as for Widget), and its
        main window once it is shown: (widget, window id)."""
        w = self.widget(settings, env)
        w.start()
        return w, w.main_window()

    def close(self):
        for w in self.widgets:
            w.stop()


def error_text(e):
    """A case that broke (rather than failed): the exception and where."""
    frame = traceback.extract_tb(e.__traceback__)[-1]
    return "error in the case: %s: %s (%s:%d in %s)" % (
        type(e).__name__, e, os.path.basename(frame.filename), frame.lineno, frame.name)


class Suite:
    """The cases of one suite, and the loop that runs them: "PASS name" or
    "FAIL name: why" for each, then "N passed, M failed".

    before_case / after_case run around every case; with `screenshots`, a
    failing case's kept screenshots and one taken at the failure are saved
    under WORK/shots and named in its FAIL line (and with `save_all`, those
    of passing cases too)."""

    def __init__(self, prefix, before_case=None, after_case=None, screenshots=False,
                 save_all=False):
        global WORK, PIDFILE, SHOTS
        WORK = os.environ.get(prefix + "_WORK") or tempfile.mkdtemp(
            prefix="orrelis-%s." % prefix.lower())
        PIDFILE = os.environ.get(prefix + "_PIDFILE", os.path.join(WORK, "pids"))
        SHOTS = os.path.join(WORK, "shots")
        self.cases = []
        self.before_case, self.after_case = before_case, after_case
        self.screenshots, self.save_all = screenshots, save_all

    def case(self, fn):
        self.cases.append(fn)
        return fn

    def run_case(self, fn):
        """(passed, why)."""
        ctx = Context(fn.__name__)
        why = None
        try:
            if self.before_case:
                self.before_case()
            fn(ctx)
            if self.save_all:
                ctx.save_shots()
        except CaseFailed as e:
            why = str(e)
        except Exception as e:  # a broken case or tool, not a broken program
            why = error_text(e)
            with open(os.path.join(WORK, "%s.trace" % fn.__name__), "w") as f:
                traceback.print_exc(file=f)
        final = None
        try:
            if self.after_case:
                self.after_case()
            if why is not None and self.screenshots:
                final = Shot()
        except Exception:
            pass
        finally:
            ctx.close()
        if why is None:
            return True, ""
        if self.screenshots:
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

    def main(self, setup=None, teardown=None):
        """Runs the cases named on the command line (all by default) with
        the program given there; `setup` returns None or why no case can
        run, `teardown` comes after the last case. Returns the exit code."""
        global BINARY
        BINARY = os.path.abspath(sys.argv[1])
        wanted = sys.argv[2:]
        names = [fn.__name__ for fn in self.cases]
        passed = failed = 0
        for name in wanted:
            if name not in names:
                print("FAIL %s: no such case" % name, flush=True)
                failed += 1
        try:
            try:
                problem = setup() if setup else None
            except CaseFailed as e:
                problem = str(e)
            except Exception as e:
                problem = "%s: %s" % (type(e).__name__, e)
            if problem:
                print("FAIL setup: %s" % problem, flush=True)
                failed += 1
            else:
                for fn in self.cases:
                    if wanted and fn.__name__ not in wanted:
                        continue
                    ok, why = self.run_case(fn)
                    if ok:
                        passed += 1
                        print("PASS %s" % fn.__name__, flush=True)
                    else:
                        failed += 1
                        print("FAIL %s: %s" % (fn.__name__, why), flush=True)
        finally:
            if teardown:
                teardown()
        print("%d passed, %d failed" % (passed, failed), flush=True)
        return 1 if failed else 0
