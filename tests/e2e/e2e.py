#!/usr/bin/env python3
"""End-to-end cases for the Orrelis widget, run by run.sh inside a private
Xvfb with openbox and picom. Standard library only (and harness.py beside
this file).

Every case starts the real program with a throw-away HOME and
XDG_CONFIG_HOME (optionally with a settings file written beforehand), drives
it with xdotool, and looks at the result through the X server (xwininfo,
xprop), screenshots of the root window, and the settings file.

    python3 e2e.py path/to/orrelis [case-name ...]
"""

import math
import os
import re
import signal
import subprocess
import sys
import time

import harness
from harness import (DESKTOP_HEX, SECTION, WINDOW_NAME, CaseFailed, Shot, check, forget_pid,
                     parse_ini, position, record_pid, run, wait_until, window_info, windows_of,
                     xdotool)

SCREEN_W, SCREEN_H = 1600, 1000

# The planet is drawn into a 570 x 570 square at (15, 27) of its window,
# scaled by gaugeSize / 100; the window reaches to the square's far corner.
PICTURE_LEFT, PICTURE_TOP, PICTURE_SIZE = 15, 27, 570


def window_size(gauge):
    z = gauge / 100.0
    return (math.ceil((PICTURE_LEFT + PICTURE_SIZE) * z - 1e-9),
            math.ceil((PICTURE_TOP + PICTURE_SIZE) * z - 1e-9))


# Window managers with a panel (icewm's taskbar, i3's bar) keep it in the
# bottom rows; the cases look at the screen above them.
PANEL_ROWS = 60
WORK_H = SCREEN_H - PANEL_ROWS

# Mouse parking spot: on the desktop, away from every window the cases make
# and above any panel.
PARK = (SCREEN_W - 5, WORK_H - 5)

# Settings every case starts from unless it says otherwise: the program has
# run before (no preferences window), and the window sits at (300, 200).
BASE = {"firstTimeRun": "false", "maximiseFormX": " 300", "maximiseFormY": " 200"}
# With BASE and gaugeSize 25, a pixel well inside the planet.
ON_PLANET = (375, 278)


# ----------------------------------------------------------------- windows

def shape_extents(wid):
    """The window's bounding shape extents as xwininfo -shape reports them."""
    out = run(["xwininfo", "-shape", "-id", wid])
    m = re.search(r"(?:Window|Bounding) shape extents:\s*(\S+)", out)
    return m.group(1) if m else "?"


def net_wm_state(wid):
    out = run(["xprop", "-id", wid, "_NET_WM_STATE"])
    return set(re.findall(r"_NET_WM_STATE_[A-Z_]+", out)), out.strip()


def parent_of(wid):
    out = run(["xwininfo", "-id", wid, "-tree"])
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
    out = run(["xwininfo", "-id", wid, "-tree"])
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
        forget_pid(proc.pid)


WM = os.environ.get("E2E_WM", "openbox-picom")
WM_COMMAND = (os.environ.get("E2E_WM_COMMAND") or "openbox").split()


def restart_window_manager():
    """The window manager of the run again, with --replace; returns once the
    new one manages windows."""
    before = wm_check_window()
    home = os.path.join(harness.WORK, "wm-home")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               GSETTINGS_BACKEND="memory")
    env.pop("QT_QPA_PLATFORM", None)
    command = WM_COMMAND if "--replace" in WM_COMMAND else WM_COMMAND[:1] + ["--replace"] + WM_COMMAND[1:]
    with open(os.path.join(harness.WORK, "wm-replace.log"), "a") as log:
        proc = subprocess.Popen(command, env=env, stdout=log, stderr=log,
                                stdin=subprocess.DEVNULL)
    record_pid(proc, os.path.basename(command[0])[:15])
    HELPERS.append(proc)
    # mutter takes about 6 s.
    after = wait_until(lambda: (wm_check_window() or before) != before and wm_check_window(), 20)
    check(after, "%s: no new window manager after 20 s" % " ".join(command))
    return proc


# ------------------------------------------------------------- the planet

def settle_paint(timeout=5):
    """Waits until two screenshots a moment apart agree, so that checks read
    a finished paint. Returns the last one."""
    last = [Shot()]
    rows = WORK_H * SCREEN_W * 3  # a panel's clock may tick below

    def probe():
        time.sleep(0.15)
        shot = Shot()
        same = shot.pixels[:rows] == last[0].pixels[:rows]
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


# ------------------------------------------------------------------ input

def right_click_menu(at, wid):
    """Right-click at `at` and wait for the popup menu; returns its id."""
    move_mouse(*at)
    xdotool("click", 3)
    popups = wait_until(lambda: visible_popups(family_of(wid)), 5, 0.1)
    check(popups, "right-click at %s opened no popup window" % (at,))
    time.sleep(0.3)  # the menu takes keys once it has grabbed the keyboard
    return popups[0]


def choose(wid, *keys):
    """Opens the menu on the planet and picks an item with `keys`."""
    right_click_menu(ON_PLANET, wid)
    xdotool("key", *keys)


def drag(start, offset, steps=5):
    move_mouse(*start)
    xdotool("mousedown", 1)
    for i in range(1, steps + 1):
        time.sleep(0.05)
        move_mouse(start[0] + offset[0] * i // steps,
                   start[1] + offset[1] * i // steps)
    time.sleep(0.05)
    xdotool("mouseup", 1)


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


# ---------------------------------------------------------------- settings

def wait_setting(w, key, want, timeout=5):
    return wait_until(lambda: w.setting(key) == want, timeout)


def stored_position(w):
    return w.setting("maximiseFormX"), w.setting("maximiseFormY")


def forget_position(w):
    """Takes the position out of the file, so that whatever is there later
    was written by the program."""
    w.update_settings(remove=("maximiseFormX", "maximiseFormY"))


def check_ends_storing_position(w, after, want=(" 300", " 200")):
    check(w.wait_exit(timeout=10), "the program still runs 10 s after %s" % after)
    got = stored_position(w)
    check(got == want, "after %s maximiseFormX/Y = %r, want %r" % (after, got, want))


def ask_unhide(w, who="the 'unhide' copy"):
    """Starts `orrelis unhide` on the widget's files; that copy only passes
    the request on and ends. Returns when it ended."""
    second = w.start("unhide")
    check(w.wait_exit(second, timeout=10), "%s still runs after 10 s" % who)
    return time.monotonic()


def level_atoms(wid):
    states, raw = net_wm_state(wid)
    return states & {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_ABOVE",
                     "_NET_WM_STATE_SKIP_TASKBAR"}, raw


# ------------------------------------------------------------------- cases

# Every case starts with the pointer parked.
suite = harness.Suite("E2E", before_case=park_mouse, after_case=harness.release_input,
                      screenshots=True, save_all=os.environ.get("E2E_SAVE_ALL") == "1")
case = suite.case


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
    w, wid = ctx.started(BASE)
    name = xdotool("getwindowname", wid).strip()
    check(name == WINDOW_NAME, "window name %r" % name)
    want = window_size(25) + (32, 300, 200)

    def got():
        info = window_info(wid)
        return (info["width"], info["height"], info["depth"], info["x"], info["y"])
    wait_until(lambda: got() == want, 5)
    check(got() == want, "width, height, depth, left, top = %s, want %s" % (got(), want))
    # The bounding shape is the planet's (under a compositor it follows the
    # first frame), not the whole window.
    whole = "%dx%d+0+0" % window_size(25)
    check(wait_until(lambda: shape_extents(wid) not in ("?", whole), 5),
          "bounding shape extents %s: the window is not shaped to the planet" % shape_extents(wid))


@case
def planet_pixels_and_transparency(ctx):
    ctx.started(BASE)
    shot = ctx.shot = settle_paint()
    inside = [ON_PLANET, (340, 278), (410, 278), (375, 240), (375, 315)]
    outside = [(305, 205), (900, 800), (300 + 600, 200 + 600), (1590, 990), (450, 278),
               (375, 352), (301, 278), (375, 204)]
    check(not any(shot.is_desktop(x, y) for x, y in inside),
          "planet missing inside its box: %s" % shot.describe(inside))
    bad = [p for p in outside if not shot.is_desktop(*p)]
    check(not bad, "window area outside the planet does not show the desktop colour %s: %s"
          % (DESKTOP_HEX, shot.describe(bad)))
    # Everything the window shows lies in the planet square, and fills it.
    box = shot.painted_box(300, 200, 1500, WORK_H)
    x0, y0, x1, y1 = planet_box(300, 200, 25)
    check(box is not None, "nothing painted")
    check(box[0] >= int(x0) and box[1] >= int(y0) and box[2] <= int(x1) and box[3] <= int(y1),
          "painted pixels span %s, outside the planet square (%.2f, %.2f)-(%.2f, %.2f)"
          % (box, x0, y0, x1, y1))
    check(box[2] - box[0] >= 130 and box[3] - box[1] >= 130,
          "painted pixels span only %s; the planet is about 142 px across" % (box,))


@case
def clicks_go_through_transparent_pixels(ctx):
    w, wid = ctx.started(BASE)
    settle_paint()
    family = family_of(wid)
    table = [(ON_PLANET, True), ((340, 300), True), ((305, 205), False), ((900, 800), False),
             ((1400, 900), False), ((460, 278), False)]
    wrong = []
    for (x, y), on_widget in table:
        got = pointer_window_at(x, y)
        if (got in family) != on_widget:
            wrong.append("(%d,%d): WINDOW=%s (widget %s, frames/children %s), want %s" % (
                x, y, got, wid, sorted(family - {wid}), "widget" if on_widget else "not widget"))
    park_mouse()
    check(not wrong, "; ".join(wrong))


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
        w, wid = ctx.started(dict(BASE, scrollWheelDirection=direction))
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
            # The window is the planet's size, its top-left corner in place.
            fits = lambda: (lambda i: (i["x"], i["y"], i["width"], i["height"]))(window_info(wid))
            check(wait_until(lambda: fits() == (300, 200) + window_size(gauge), 5),
                  "scrollWheelDirection=%s: after %s the window's left, top, width, height "
                  "are %s, want %s" % (direction, done, fits(), (300, 200) + window_size(gauge)))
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


@case
def drag_moves_and_stores(ctx):
    w, wid = ctx.started(BASE)
    settle_paint()
    drag(ON_PLANET, (100, 50))
    moved = wait_until(lambda: position(wid) == (400, 250), 5)
    check(moved, "after dragging by (+100,+50) the window is at %s, want (400, 250)"
          % (position(wid),))
    ok = wait_until(lambda: stored_position(w) == (" 400", " 250"), 5)
    check(ok, "after the drag maximiseFormX/Y = %r/%r, want ' 400'/' 250'" % stored_position(w))
    park_mouse()
    shot = ctx.shot = settle_paint()
    check(not shot.is_desktop(475, 328) and shot.is_desktop(330, 230),
          "planet not drawn at its new place: %s" % shot.describe([(475, 328), (330, 230)]))


@case
def locked_widget_does_not_drag(ctx):
    w, wid = ctx.started(dict(BASE, preventDragging="1"))
    settle_paint()
    before = w.raw_settings()
    drag(ON_PLANET, (100, 50))
    time.sleep(1.0)  # nothing is expected to happen; give it the chance to
    check(position(wid) == (300, 200), "locked widget moved to %s" % (position(wid),))
    after = w.raw_settings()
    check(after == before, "locked drag changed the settings file: %r -> %r" % (before, after))
    park_mouse()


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
        w, wid = ctx.started(dict(BASE, windowLevel=level, showTaskbar=taskbar))
        label = "windowLevel=%s showTaskbar=%s" % (level, taskbar)

        def expect(wid, when):
            if not wait_until(lambda: level_atoms(wid)[0] == want, 5):
                problems.append("%s %s: %s" % (label, when, level_atoms(wid)[1]))

        expect(wid, "at start")

        old_parent = parent_of(wid)
        restart_window_manager()
        wait_until(lambda: parent_of(wid) not in (None, old_parent), 5)
        time.sleep(0.3)
        expect(wid, "after %s --replace" % WM_COMMAND[0])

        wid = reload_with_f5(w, wid)
        if wid is None:
            problems.append("%s: F5 did not bring back a window" % label)
        else:
            expect(wid, "after F5")
        w.stop()
    check(not problems, "; ".join(problems))


def client_stacking():
    """The managed windows from the bottom to the top."""
    out = run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
    return [int(h, 16) for h in re.findall(r"0x[0-9a-f]+", out)]


@case
def normal_level_comes_above_an_earlier_window(ctx):
    # A plain window over the place where the planet will be, active.
    cover = subprocess.Popen(["xmessage", "-geometry", "700x500+250+150", "a window that was there first"],
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    record_pid(cover, "xmessage")
    try:
        found = wait_until(lambda: xdotool("search", "--onlyvisible", "--class", "Xmessage").split(), 10, 0.1)
        check(found, "xmessage showed no window")
        cover_wid = int(found[0])
        xdotool("windowactivate", "--sync", cover_wid)
        w, wid = ctx.started(dict(BASE, windowLevel="1"))

        def above():
            order = client_stacking()
            return cover_wid in order and wid in order and order.index(wid) > order.index(cover_wid)
        check(wait_until(above, 5, 0.1), "windowLevel=1: the widget is not above the earlier window "
              "in _NET_CLIENT_LIST_STACKING %s (widget %#x, window %#x)" % (
                  [hex(x) for x in client_stacking()], wid, cover_wid))
        ctx.shot = settle_paint()
        got = pointer_window_at(*ON_PLANET)
        park_mouse()
        check(got in family_of(wid), "a pointer on the planet is in window %r, not the widget's" % got)
    finally:
        cover.kill()
        cover.wait(5)
        forget_pid(cover.pid)


def active_window():
    out = run(["xprop", "-root", "_NET_ACTIVE_WINDOW"])
    m = re.search(r"window id # (0x[0-9a-f]+)", out)
    return int(m.group(1), 16) if m else None


@case
def start_leaves_the_focus_where_it_is(ctx):
    table = [("0", "keep below"), ("1", "normal"), ("2", "on top")]
    problems = []
    for level, label in table:
        other = subprocess.Popen(["xmessage", "-geometry", "300x100+900+600", "the window in use"],
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        record_pid(other, "xmessage")
        try:
            found = wait_until(lambda: xdotool("search", "--onlyvisible", "--class", "Xmessage").split(),
                               10, 0.1)
            check(found, "xmessage showed no window")
            other_wid = int(found[0])
            xdotool("windowactivate", "--sync", other_wid)
            check(wait_until(lambda: active_window() == other_wid, 5),
                  "could not make xmessage active (active: %s)" % active_window())
            w, wid = ctx.started(dict(BASE, windowLevel=level))
            settle_paint()
            if active_window() != other_wid or xdotool("getwindowfocus").strip() == str(wid):
                problems.append("windowLevel=%s (%s): active window %s, focus %s; want xmessage %#x"
                                % (level, label, active_window(), xdotool("getwindowfocus").strip(),
                                   other_wid))
            w.stop()
        finally:
            other.kill()
            other.wait(5)
            forget_pid(other.pid)
    check(not problems, "; ".join(problems))


@case
def f5_reloads_from_file(ctx):
    w, wid = ctx.started(dict(BASE, gaugeSize="25"))
    ctx.stage = "before-f5"
    shot = ctx.shot = settle_paint()
    probe = [(520, 420), (450, 356)]  # inside the 50 % planet, outside the 25 % square
    check(all(shot.is_desktop(*p) for p in probe),
          "before F5 points outside the 25%% planet are painted: %s" % shot.describe(probe))
    w.update_settings({"gaugeSize": "50"})
    pid = w.proc.pid
    focus(wid, ON_PLANET)
    xdotool("key", "F5")
    park_mouse()
    ctx.stage = "after-f5"
    ok = wait_until(lambda: not any(ctx.look().is_desktop(*p) for p in probe), 10, 0.2)
    w.check_alive("on F5")
    check(ok, "after F5 with gaugeSize=50 the planet did not grow: %s"
          % ctx.shot.describe(probe))
    check(windows_of(pid) and w.proc.pid == pid, "the reloaded window is not of the same process")


@case
def menu_close_stores_position(ctx):
    w, wid = ctx.started(BASE)
    settle_paint()
    forget_position(w)
    choose(wid, "Up", "Return")  # the last item: Close Widget
    check_ends_storing_position(w, "choosing Close Widget")


@case
def shift_f10_opens_the_menu_at_the_planets_centre(ctx):
    w, wid = ctx.started(BASE)
    settle_paint()
    centre = planet_centre(300, 200, 25)
    focus(wid, ON_PLANET)
    park_mouse()
    xdotool("key", "shift+F10")
    popups = wait_until(lambda: visible_popups(family_of(wid)), 5, 0.1)
    check(popups, "Shift+F10 on the focused planet opened no menu")
    info = window_info(popups[0])
    check(abs(info["x"] - centre[0]) <= 1 and abs(info["y"] - centre[1]) <= 1,
          "the menu opened at %d,%d, not at the planet's centre %d,%d"
          % (info["x"], info["y"], centre[0], centre[1]))
    time.sleep(0.3)  # the menu takes keys once it has grabbed the keyboard
    xdotool("key", "Escape")
    check(wait_until(lambda: not visible_popups(family_of(wid)), 5, 0.1), "Escape left the menu open")


@case
def sigterm_stores_position(ctx):
    w, _ = ctx.started(BASE)
    forget_position(w)
    w.proc.send_signal(signal.SIGTERM)
    check_ends_storing_position(w, "SIGTERM")


@case
def unhide_argument_writes_request_and_ends(ctx):
    # No first copy runs here, so the request stays in the file; the stored
    # (off-screen) position is left as it was: the copy makes no window.
    w = ctx.widget(dict(BASE, maximiseFormX=" 5000"))
    ask_unhide(w, "a copy started with 'unhide'")
    check(w.setting("unhide") == "true", "after 'orrelis unhide' the file holds unhide=%r; file: %r"
          % (w.setting("unhide"), w.raw_settings()))
    check(stored_position(w) == (" 5000", " 200"), "'orrelis unhide' rewrote the position: %r"
          % (stored_position(w),))
    check(not windows_of(w.procs[-1].pid), "the 'unhide' copy made a window")


@case
def unhide_after_toolkit_options_is_an_ordinary_copy(ctx):
    w, _ = ctx.started(BASE)
    second = w.start("-platform", "xcb", "unhide")
    w.main_window(second)
    time.sleep(1.0)
    w.check_alive("1 s after showing its window (the copy started with '-platform xcb unhide')", second)
    check(w.setting("unhide") is None, "'-platform xcb unhide' wrote unhide=%r" % w.setting("unhide"))


@case
def running_copy_takes_unhide_request(ctx):
    w, _ = ctx.started(BASE)
    asked = ask_unhide(w)
    # The running copy's watch on the settings folder sees the request at
    # once (the 6 s poll runs only where no watch can be set); the deadline
    # is for a busy machine.
    gone = wait_until(lambda: w.setting("unhide") is None, 8, 0.1)
    check(gone, "unhide=%r still in the file %.1f s after the request"
          % (w.setting("unhide"), time.monotonic() - asked))
    w.check_alive("after the request (the first copy)")


@case
def upper_case_unhide_is_an_ordinary_copy(ctx):
    w, _ = ctx.started(BASE)
    second = w.start("UNHIDE")
    w.main_window(second)
    time.sleep(1.0)
    w.check_alive("1 s after showing its window (the copy started with 'UNHIDE')", second)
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
        w, wid = ctx.started(dict(BASE, **extra))
        if not wait_until(lambda: position(wid) == want, 3):
            problems.append("%s (%s): window at %s, want %s" % (
                name, ", ".join("%s=%r" % kv for kv in extra.items()), position(wid), want))
        w.stop()
    check(not problems, "; ".join(problems))


@case
def aspect_hidden_on_landscape(ctx):
    w, wid = ctx.started(dict(BASE, aspectHidden="2"))
    time.sleep(0.5)
    shot = ctx.shot = settle_paint()
    box = shot.painted_box(300, 200, 1500, WORK_H)
    check(box is None, "aspectHidden=2 on a landscape screen still paints %s (centre %s)"
          % (box, shot.describe([ON_PLANET])))
    got = pointer_window_at(*ON_PLANET)
    park_mouse()
    check(got not in family_of(wid), "the invisible planet still takes the pointer at %s"
          % (ON_PLANET,))


@case
def hide_and_unhide(ctx):
    w, wid = ctx.started(BASE)
    settle_paint()
    choose(wid, "Up", "Up", "Return")  # second-to-last: Hide Widget
    park_mouse()
    ctx.stage = "hidden"

    def hidden():
        s = ctx.look()
        return s.is_desktop(*ON_PLANET) and s.painted_box(300, 200, 1500, WORK_H) is None
    check(wait_until(hidden, 5, 0.1), "after Hide Widget the planet still shows: %s, painted %s"
          % (ctx.shot.describe([ON_PLANET]), ctx.shot.painted_box(300, 200, 1500, WORK_H)))
    check(wait_setting(w, "widgetHidden", "1"), "after Hide Widget widgetHidden=%r"
          % w.setting("widgetHidden"))
    check(pointer_window_at(*ON_PLANET) not in family_of(wid),
          "the hidden planet still takes the pointer")
    park_mouse()

    asked = ask_unhide(w)
    ctx.stage = "unhidden"
    check(wait_setting(w, "widgetHidden", "0", 8), "after 'orrelis unhide' widgetHidden=%r"
          % w.setting("widgetHidden"))
    # Seen at once through the watch on the settings folder; the deadline is
    # for a busy machine.
    shown = wait_until(lambda: not ctx.look().is_desktop(*ON_PLANET), 8, 0.2)
    check(shown, "the planet is still hidden %.1f s after 'orrelis unhide': "
          "%s; window shape %s; file then has unhide=%r widgetHidden=%r"
          % (time.monotonic() - asked, ctx.shot.describe([ON_PLANET]), shape_extents(wid),
             w.setting("unhide"), w.setting("widgetHidden")))
    # Shaped to the planet again (under a compositor once the frame shows).
    whole = "%dx%d+0+0" % window_size(25)
    check(wait_until(lambda: shape_extents(wid) not in ("?", whole), 5),
          "after 'orrelis unhide' the bounding shape extents are %s, not the planet's"
          % shape_extents(wid))
    w.check_alive("after 'orrelis unhide' (the first copy)")


@case
def about_window(ctx):
    w, wid = ctx.started(BASE)
    settle_paint()
    choose(wid, "Down", "Return")  # the first item: About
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
    box = wait_until(lambda: ctx.look().painted_box(*rect), 5, 0.2)
    check(box, "the About window shows no pixels")
    # Click a painted pixel near the middle of what it shows.
    s = ctx.shot
    cx, cy = (box[0] + box[2]) // 2, (box[1] + box[3]) // 2
    column = [y for dy in range(0, 200, 5) for y in (cy + dy, cy - dy)]
    target = next(((cx, y) for y in column if not s.is_desktop(cx, y)), None)
    check(target, "no painted pixel on the About window's middle column")
    move_mouse(*target)
    xdotool("click", 1)
    park_mouse()
    ctx.stage = "clicked"

    def gone():
        i = window_info(aid)
        return not i or not i["mapped"] or ctx.look().painted_box(*rect) is None
    check(wait_until(gone, 3, 0.1), "the About window still shows 3 s after a click on it: %s"
          % (ctx.shot and ctx.shot.painted_box(*rect),))


# -------------------------------------------------------------------- main

def setup():
    if os.environ.get("E2E_COMPOSITOR") == "0":
        print("note: no compositor; transparent pixels may not show the desktop")
    return harness.paint_desktop(bottom=WORK_H)


if __name__ == "__main__":
    import prefs_cases
    import save_cases
    prefs_cases.add_to(suite, sys.modules[__name__])
    save_cases.add_to(suite, sys.modules[__name__])
    sys.exit(suite.main(setup=setup, teardown=stop_helpers))
