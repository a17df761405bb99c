"""End-to-end cases for trusting the settings, added to the suite of e2e.py
(which calls add_to with itself): Save keeps what the widget changed, and the
'unhide' request still arrives after the settings folder was replaced under
the running widget."""

import os
import shutil
import time

from harness import check, wait_until, window_info, windows_of, xdotool

PREFS_NAME = "Orrelis Preferences"


def add_to(suite, e2e):
    base = e2e.BASE

    def shown_prefs(w, timeout=10):
        def probe():
            for wid in windows_of(w.proc.pid, PREFS_NAME):
                info = window_info(wid)
                if info and info["mapped"]:
                    return wid
            return None
        wid = wait_until(probe, timeout, 0.1)
        check(wid, "no mapped window named %r within %d s" % (PREFS_NAME, timeout))
        return wid

    def ctrl_wheel_down(w, gauge, want):
        e2e.move_mouse(*e2e.planet_centre(300, 200, gauge))
        xdotool("keydown", "ctrl", "click", 5, "keyup", "ctrl")
        check(e2e.wait_setting(w, "gaugeSize", want),
              "Ctrl+wheel wrote gaugeSize=%r, want %r" % (w.setting("gaugeSize"), want))

    @suite.case
    def save_keeps_what_the_widget_changed(ctx):
        w, wid = ctx.started(base)
        e2e.settle_paint()
        ctrl_wheel_down(w, 25, "27")
        ctrl_wheel_down(w, 27, "29")
        e2e.park_mouse()
        e2e.choose(wid, "Up", "Up", "Up", "Return")  # Lock Widget
        check(e2e.wait_setting(w, "preventDragging", "1"), "Lock Widget wrote no preventDragging=1")
        e2e.choose(wid, "Up", "Up", "Up", "Up", "Up", "Return")  # Switch off my functions
        check(e2e.wait_setting(w, "gaugeFunctions", "0"), "Switch off wrote no gaugeFunctions=0")
        e2e.choose(wid, "Down", "Down", "Return")  # Widget Preferences
        prefs = shown_prefs(w)
        xdotool("windowactivate", "--sync", prefs)
        wait_until(lambda: xdotool("getwindowfocus").strip() == str(prefs), 3)
        xdotool("key", "alt+s")
        check(wait_until(lambda: w.setting("enableSounds") is not None, 5), "Alt+S saved nothing")
        wants = (("gaugeSize", "29"), ("preventDragging", "1"), ("gaugeFunctions", "0"))
        lost = ["%s=%r (want %r)" % (key, w.setting(key), want) for key, want in wants
                if w.setting(key) != want]
        check(not lost, "Save lost %d of %d values the widget changed: %s"
              % (len(lost), len(wants), ", ".join(lost)))
        e2e.park_mouse()
        ctrl_wheel_down(w, 29, "31")  # the next step starts from the size on screen
        w.check_alive("after Save")

    @suite.case
    def unhide_after_the_settings_folder_was_replaced(ctx):
        w, wid = ctx.started(base)
        e2e.settle_paint()
        folder = os.path.dirname(w.ini)
        for how in ("deleted and made again", "renamed and replaced"):
            ctx.stage = how.replace(" ", "-")
            e2e.choose(wid, "Up", "Up", "Return")  # Hide Widget
            e2e.park_mouse()
            check(e2e.wait_setting(w, "widgetHidden", "1"), "%s: Hide Widget wrote nothing" % how)
            text = w.raw_settings()
            if how.startswith("deleted"):
                shutil.rmtree(folder)
            else:
                os.rename(folder, folder + ".old")
            time.sleep(0.3)
            os.mkdir(folder)
            with open(w.ini, "wb") as f:
                f.write(text)
            time.sleep(0.3)
            asked = e2e.ask_unhide(w)
            shown = wait_until(lambda: not ctx.look().is_desktop(*e2e.ON_PLANET), 8, 0.2)
            check(shown, "settings folder %s: the planet is still hidden %.1f s after 'orrelis unhide'; "
                  "file has unhide=%r" % (how, time.monotonic() - asked, w.setting("unhide")))
            check(wait_until(lambda: w.setting("unhide") is None, 3),
                  "settings folder %s: unhide=true stays in the file" % how)
            shutil.rmtree(folder + ".old", ignore_errors=True)
        w.check_alive("after the requests")
