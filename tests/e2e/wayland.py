#!/usr/bin/env python3
"""End-to-end cases of a Wayland session, run by wayland.sh: a headless
weston answers on COMPOSITOR_SOCKET and a private Xvfb with openbox on
DISPLAY stands for the session's XWayland. Standard library only (and
harness.py beside this file).

Each copy of the program sees the session as a desktop would show it:
WAYLAND_DISPLAY naming the compositor's socket in its own XDG_RUNTIME_DIR,
XDG_SESSION_TYPE=wayland, and QT_QPA_PLATFORM unset unless a case chooses
a platform.

    python3 wayland.py path/to/orrelis [case-name ...]
"""

import glob
import os
import subprocess
import sys
import tempfile
import time

import harness
from harness import check, run, wait_until, window_info, windows_of

SOCKET = os.environ.get("COMPOSITOR_SOCKET", "")
NO_X11 = "Orrelis needs an X11 display; on a Wayland session it runs through XWayland."
NOT_X11_NOTE = "not on X11"
BASE = {"firstTimeRun": "false", "maximiseFormX": " 300", "maximiseFormY": " 200"}
# The compositor's panel, with its clock, is left out of its screenshots.
PANEL_HEIGHT = 40

suite = harness.Suite("WAYLAND")


def session(ctx, settings=BASE, **changes):
    """A widget whose copies run in the Wayland session: the compositor's
    socket appears in their own runtime folder, as a session's does."""
    w = ctx.widget(settings)
    os.symlink(SOCKET, os.path.join(w.runtime, "wayland-e2e"))
    env = {"WAYLAND_DISPLAY": "wayland-e2e", "XDG_SESSION_TYPE": "wayland", "QT_QPA_PLATFORM": None}
    env.update(changes)
    w.extra_env = env
    return w


def log_text(w, proc=None):
    with open(w.log_path(w.procs.index(proc or w.proc)), errors="replace") as f:
        return f.read()


def processes_with_home(home):
    """Ids of the processes whose environment has HOME=home."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as f:
                if b"HOME=" + home.encode() in f.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            pass
    return found


def compositor_shot():
    """The compositor's screen below its panel, as PPM bytes
    (weston-screenshooter, which weston allows with --debug)."""
    folder = tempfile.mkdtemp(prefix="wayland-shot.", dir=harness.WORK)
    env = dict(os.environ, XDG_RUNTIME_DIR=os.path.dirname(SOCKET),
               WAYLAND_DISPLAY=os.path.basename(SOCKET))
    subprocess.run(["weston-screenshooter"], cwd=folder, env=env, timeout=10, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    png = glob.glob(os.path.join(folder, "*.png"))
    check(len(png) == 1, "weston-screenshooter left %r" % os.listdir(folder))
    return run(["convert", png[0], "-crop", "+0+%d" % PANEL_HEIGHT, "+repage", "ppm:-"],
               check_rc=True, binary=True)


EMPTY_SESSION = None


def free_display():
    """A display number no X server uses (no lock file, no socket)."""
    for n in range(400, 500):
        if not os.path.exists("/tmp/.X%d-lock" % n) and not os.path.exists("/tmp/.X11-unix/X%d" % n):
            return ":%d" % n
    raise harness.CaseFailed("no free display number from :400")


@suite.case
def runs_on_x11_with_no_platform_chosen(ctx):
    """Qt alone would pick Wayland here; the widget's window must be on the
    X server, at its stored position, with nothing said."""
    w = session(ctx)
    w.start()
    wid = w.main_window()
    info = window_info(wid)
    check((info["x"], info["y"]) == (300, 200),
          "the window is at (%d, %d), not its stored (300, 200)" % (info["x"], info["y"]))
    text = log_text(w)
    check(NOT_X11_NOTE not in text and NO_X11 not in text, "unexpected message: %r" % text)


@suite.case
def display_argument_stands_for_display(ctx):
    """Qt's -display argument names the X display as DISPLAY does: with it
    the widget starts on X11 although DISPLAY is not set."""
    w = session(ctx, DISPLAY=None)
    w.start("-display", os.environ["DISPLAY"])
    w.main_window()
    check(NO_X11 not in log_text(w), "refused: %s" % w.log_tail())


@suite.case
def unhide_argument_with_no_platform_chosen(ctx):
    """The platform the program adds for Qt does not reach its own command
    line: 'orrelis unhide' still leaves its request and ends."""
    w = session(ctx)
    proc = w.start("unhide")
    check(w.wait_exit(proc, 10), "'orrelis unhide' did not end within 10 s")
    check(proc.returncode == 0, "'orrelis unhide' ended with %s; log: %s"
          % (proc.returncode, w.log_tail(proc)))
    check(w.setting("unhide") == "true", "the settings file holds unhide=%r" % w.setting("unhide"))


@suite.case
def chosen_wayland_is_kept_with_one_note(ctx):
    """QT_QPA_PLATFORM=wayland: the program runs as a Wayland window (none on
    the X server), its X11 services do nothing without an X connection, and
    it says once what will not work."""
    w = session(ctx, QT_QPA_PLATFORM="wayland")
    w.start()
    check(wait_until(lambda: compositor_shot() != EMPTY_SESSION, harness.START_DEADLINE, 0.2),
          "nothing showed on the Wayland session within %d s" % harness.START_DEADLINE)
    time.sleep(1)
    w.check_alive("after showing itself on Wayland")
    check(not windows_of(w.proc.pid), "a window of the Wayland copy is on the X server")
    count = log_text(w).count(NOT_X11_NOTE)
    check(count == 1, "the note about the features that will not work came %d times; log: %s"
          % (count, w.log_tail()))


def check_refusal(ctx, display, reason):
    """The copy ends at once with a non-zero exit code and the message on
    stderr, creates no settings file, and leaves the message in a box on
    the Wayland session in a process of its own that keeps nobody waiting:
    the compositor's screen changes while that process runs, and is as
    before once it has gone."""
    w = session(ctx, settings=None, DISPLAY=display)
    # Pipes, not files: the box's process must not hold them open.
    try:
        done = subprocess.run([harness.BINARY], env=w.env(), cwd=w.home, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=5, text=True)
    except subprocess.TimeoutExpired:
        for pid in processes_with_home(w.home):
            os.kill(pid, 9)
        raise harness.CaseFailed("no end (with its output closed) within 5 s")
    boxes = processes_with_home(w.home)
    with open(harness.PIDFILE, "a") as f:
        f.writelines("%d %s\n" % (pid, os.path.basename(harness.BINARY)[:15]) for pid in boxes)
    try:
        check(done.returncode == 1, "exit code %s; stderr: %r" % (done.returncode, done.stderr))
        check(NO_X11 in done.stderr and reason in done.stderr, "stderr: %r" % done.stderr)
        check(not os.path.exists(os.path.join(w.config, "Orrelis")),
              "the settings folder was created: %r" % os.listdir(w.config))
        check(len(boxes) == 1, "%d processes for the message box, not 1" % len(boxes))
        check(wait_until(lambda: compositor_shot() != EMPTY_SESSION, 5, 0.2),
              "no message box showed on the Wayland session within 5 s")
        check(os.path.exists("/proc/%d" % boxes[0]),
              "the message box's process ended at once instead of waiting for the user")
    finally:
        for pid in boxes:
            try:
                os.kill(pid, 9)
            except ProcessLookupError:
                pass
    check(wait_until(lambda: compositor_shot() == EMPTY_SESSION, 5, 0.2),
          "the Wayland session's screen is not as before once the message box has gone")


@suite.case
def no_display_fails_clearly(ctx):
    check_refusal(ctx, None, "DISPLAY is not set")


@suite.case
def unreachable_display_fails_clearly(ctx):
    display = free_display()
    check_refusal(ctx, display, '"%s" (DISPLAY) cannot be opened' % display)


def setup():
    """Waits for the compositor's empty screen to hold still."""
    global EMPTY_SESSION
    if not os.path.exists(SOCKET):
        return "no compositor socket at %r" % SOCKET
    last = None

    def settled():
        nonlocal last
        shot, last = last, compositor_shot()
        return shot == last
    if not wait_until(settled, 10, 0.2):
        return "the compositor's screen does not hold still"
    EMPTY_SESSION = last
    return None


if __name__ == "__main__":
    sys.exit(suite.main(setup=setup))
