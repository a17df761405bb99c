#!/usr/bin/env python3
"""Rotation cases for the Orrelis widget, run by rotation.sh on an Xorg
(dummy driver) server whose screen turns between 1600x1000 and 1000x1600
with xrandr, with openbox and a solid desktop colour. Standard library only
(and harness.py beside this file).

Each case starts the real program with a throw-away HOME and
XDG_CONFIG_HOME and a settings file written beforehand, turns the screen,
and reads where the window went (xwininfo) and what the screen shows
(screenshots of the root window).

On every change of screen size the program re-applies its placement rules
at once, on the screen's change signal. This server reports its changes
(RandR), so the program does not start its 2.5 s rotation timer at all: the
timer is only for platforms without such signals. Every case here therefore
goes through the signal, and fails if that path breaks. The checks poll for
the expected state with a deadline well past 2.5 s, so a busy machine does
not fail them, and then make sure the state holds a while longer.

    python3 rotation.py path/to/orrelis [case-name ...]
"""

import re
import sys
import time

import harness
from harness import DESKTOP, Shot, check, position, run, wait_until, window_info

LANDSCAPE = (1600, 1000)
PORTRAIT = (1000, 1600)
SCREEN_NAMES = {LANDSCAPE: "landscape", PORTRAIT: "portrait"}

# With gaugeSize 25 the planet lies within (left+3.75 .. left+146.25,
# top+6.75 .. top+149.25) of the window; its centre is at (left+75, top+78).
PLANET_BOX = (3.75, 6.75, 146.25, 149.25)
PLANET_CENTRE = (75, 78)

# The program re-places its window as the change is signalled; polls give it
# several seconds before calling it a fault.
REPLACE_DEADLINE = 6.0
# After the expected state shows up it must still be there a while later
# (longer than the rotation timer's period, were it running).
HOLD = 3.0


# ------------------------------------------------------------------ screen

def woken(pid):
    """How often the program's main thread has gone to sleep and woken up."""
    with open("/proc/%d/status" % pid) as f:
        return int(re.search(r"^voluntary_ctxt_switches:\s*(\d+)", f.read(), re.M).group(1))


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


def planet_box(left, top):
    return (left + PLANET_BOX[0], top + PLANET_BOX[1], left + PLANET_BOX[2] + 1,
            top + PLANET_BOX[3] + 1)


def planet_state(left, top):
    """What the screen shows where the planet of a window at (left, top)
    is: (centre pixel, painted pixels in the planet's box, painted pixels
    anywhere on the screen)."""
    shot = Shot()
    cx, cy = left + PLANET_CENTRE[0], top + PLANET_CENTRE[1]
    centre = shot.pixel(cx, cy) if shot.inside(cx, cy) else None
    return centre, shot.painted(*planet_box(left, top)), shot.painted()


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


def check_planet_shows(where, when, timeout=10):
    check(wait_until(lambda: planet_visible(*where), timeout),
          "%s: the planet does not show at %s: %s" % (when, where, describe_planet(*where)))


# -------------------------------------------------------------- steps

def start_at(ctx, screen, settings, where):
    """Turns the screen to `screen`, starts the program with `settings` and
    its window stored at `where`, and waits for the window there. Returns
    (widget, window id)."""
    set_screen(screen)
    w, wid = ctx.started(dict({"firstTimeRun": "false", "maximiseFormX": " %d" % where[0],
                               "maximiseFormY": " %d" % where[1]}, **settings))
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
    w.check_alive("after the screen turned to %dx%d" % screen)
    check(got, "%s: %.0f s after the screen turned to %dx%d the window is at %s (was %s), "
          "want %s" % ((what, REPLACE_DEADLINE) + screen + (position(wid), before, where)))
    time.sleep(HOLD)
    now = position(wid)
    check(now == where, "%s: the window reached %s on %dx%d after %.1f s but %.0f s later "
          "it is at %s" % ((what, where) + screen + (took, HOLD, now)))


def hide_on_rotation(w, wid, screen, where, what):
    """Turns the screen and waits for the planet to vanish while its window
    is withdrawn at `where`, past another rotation timer period."""
    set_screen(screen)
    gone = wait_until(lambda: planet_gone(*where), REPLACE_DEADLINE, 0.1)
    w.check_alive("after the screen turned (%s)" % what)
    check(gone, "%s: %.0f s after the screen turned to %dx%d the planet still shows: %s"
          % ((what, REPLACE_DEADLINE) + screen + (describe_planet(*where),)))
    # Withdrawn from the screen (so that no compositor keeps its last
    # picture), not closed or moved away.
    def place():
        info = window_info(wid)
        return None if info is None else (info["x"], info["y"], info["mapped"])
    check(wait_until(lambda: place() == where + (False,), 5),
          "%s: the window (left, top, mapped) is %s after the rotation, want %s"
          % (what, place() or "gone", where + (False,)))
    time.sleep(HOLD)
    check(planet_gone(*where), "%s: the planet vanished after the rotation but came back: %s"
          % (what, describe_planet(*where)))
    check(place() == where + (False,), "%s: %.0f s after hiding, the window is %s, want %s"
          % (what, HOLD, place() or "gone", where + (False,)))


def pulled_back(ctx, start, where, screen, want, what):
    """A window at `where`, which fits the `start` screen, is past the far
    edge less 50 once the screen turns to `screen`: it must move to `want`
    and show its planet there."""
    w, wid = start_at(ctx, start, {}, where)
    check_planet_shows(where, SCREEN_NAMES[start])
    rotate_and_expect(w, wid, screen, want, what)
    check_planet_shows(want, "%s, after the window moved" % SCREEN_NAMES[screen], 5)


def hides_planet(ctx, aspect, shown, hidden):
    """aspectHidden=`aspect`: the planet shows on the `shown` screen and
    turns fully transparent when the screen turns to `hidden`."""
    what = "aspectHidden=%s" % aspect
    w, wid = start_at(ctx, shown, {"aspectHidden": aspect}, (300, 200))
    check_planet_shows((300, 200), "%s, %s" % (what, SCREEN_NAMES[shown]))
    hide_on_rotation(w, wid, hidden, (300, 200), what)


# ------------------------------------------------------------------- cases

suite = harness.Suite("ROTATION")
case = suite.case


@case
def idle_widget_runs_no_screen_poll(ctx):
    # This server signals its screen changes, so the program must not start
    # its 2.5 s rotation timer: left alone for three of its periods it is not
    # woken (one stray wake-up is allowed, a running timer would make three).
    # The cases below then pass only through the change signal.
    w, _ = start_at(ctx, LANDSCAPE, {}, (300, 200))
    time.sleep(2)  # first paints and window manager hints
    before = woken(w.proc.pid)
    time.sleep(7.5)
    wakes = woken(w.proc.pid) - before
    check(wakes <= 1, "the idle program woke %d times in 7.5 s: a timer polls" % wakes)


@case
def portrait_pulls_window_back_from_the_right(ctx):
    # Left 1300 fits the 1600 wide landscape screen; the 1000 wide portrait
    # one puts it past width - 50, so the window goes to width - 150 = 850.
    # (openbox on its own would only nudge it to 880.)
    pulled_back(ctx, LANDSCAPE, (1300, 200), PORTRAIT, (850, 200), "left 1300 > 1000 - 50")


@case
def landscape_pulls_window_up_from_the_bottom(ctx):
    # Top 1300 fits the 1600 high portrait screen; on the 1000 high landscape
    # one it is past height - 50, so the window goes to height - 150 = 850.
    pulled_back(ctx, PORTRAIT, (200, 1300), LANDSCAPE, (200, 850), "top 1300 > 1000 - 50")


@case
def proportional_position_follows_rotation(ctx):
    # (800, 250) on 1600x1000 is 50 % across and 25 % down: (500, 400) on
    # 1000x1600, and back again.
    w, wid = start_at(ctx, LANDSCAPE, {"widgetPosition": "1"}, (800, 250))
    rotate_and_expect(w, wid, PORTRAIT, (500, 400), "widgetPosition=1, to portrait")
    rotate_and_expect(w, wid, LANDSCAPE, (800, 250), "widgetPosition=1, back to landscape")


@case
def fixed_portrait_position(ctx):
    w, wid = start_at(ctx, LANDSCAPE, {"widgetPortrait": "1", "portraitHoffset": "100",
                                       "portraitYoffset": "900"}, (300, 200))
    rotate_and_expect(w, wid, PORTRAIT, (100, 900), "widgetPortrait=1 at (100,900)")


@case
def portrait_hides_planet(ctx):
    # aspectHidden=1: shown in landscape, fully transparent in portrait.
    hides_planet(ctx, "1", shown=LANDSCAPE, hidden=PORTRAIT)


@case
def landscape_hides_planet(ctx):
    # aspectHidden=2: shown in portrait, fully transparent in landscape.
    hides_planet(ctx, "2", shown=PORTRAIT, hidden=LANDSCAPE)


# -------------------------------------------------------------------- main

def setup():
    # The desktop must show its colour everywhere before anything is judged by it.
    set_screen(LANDSCAPE)
    return harness.paint_desktop()


if __name__ == "__main__":
    sys.exit(suite.main(setup=setup))
