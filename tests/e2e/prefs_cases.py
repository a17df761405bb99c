"""End-to-end cases for the preferences window, added to the suite of
e2e.py (which calls add_to with itself): the real window on the real X
server, driven with xdotool and checked through the settings file, the
window's geometry and screenshots."""

import time

import harness
from harness import check, wait_until, window_info, windows_of, xdotool

PREFS_NAME = "Orrelis Preferences"
# Client sizes at 96 dpi: 9090 twips wide, 1860 twips + the tab's frame high.
CLIENT_WIDTH = 606
HEIGHTS = {"general": 352, "config": 447, "fonts": 365, "sounds": 255, "position": 620,
           "development": 568, "window": 544, "about": 696}
# The middle of each tab's icon, in the window's client coordinates.
ICONS = {"general": 47, "config": 112, "fonts": 183, "sounds": 252, "position": 325,
         "development": 401, "window": 473, "about": 545}
ICON_Y = 26
DARK, LIGHT = (212, 208, 199), (240, 240, 240)
# A spot of plain window background between the Help button and the note.
BACKGROUND = (10, 0)  # from the Help button's top-left, left of it


def add_to(suite, e2e):
    base = e2e.BASE

    def prefs_window(w, timeout=10, mapped=True):
        def probe():
            for wid in windows_of(w.proc.pid, PREFS_NAME):
                info = window_info(wid)
                if info and info["mapped"] == mapped:
                    return wid
            return None
        return wait_until(probe, timeout, 0.1)

    def shown_prefs(w, timeout=10):
        wid = prefs_window(w, timeout)
        check(wid, "no mapped window named %r within %d s" % (PREFS_NAME, timeout))
        return wid

    def open_from_menu(w, planet):
        e2e.choose(planet, "Down", "Down", "Return")  # About, then Widget Preferences
        return shown_prefs(w)

    def click_at(wid, x, y, button=1):
        info = window_info(wid)
        e2e.move_mouse(info["x"] + x, info["y"] + y)
        xdotool("click", button)

    def client_height(wid):
        info = window_info(wid)
        return info["height"] if info else None

    def activate(wid):
        xdotool("windowactivate", "--sync", wid)
        ok = wait_until(lambda: xdotool("getwindowfocus").strip() == str(wid), 3)
        check(ok, "could not focus the preferences window")

    def background_pixel(ctx, wid):
        info = window_info(wid)
        shot = ctx.look()
        # Left of the bottom buttons, right of the window's edge: plain background.
        return shot.pixel(info["x"] + 8, info["y"] + info["height"] - 6)

    @suite.case
    def first_run_opens_preferences(ctx):
        w = ctx.widget()
        w.start()
        w.main_window()
        wid = shown_prefs(w)
        info = window_info(wid)
        check(info["width"] == CLIENT_WIDTH and info["height"] == HEIGHTS["general"],
              "first-run window is %dx%d, want %dx%d" % (info["width"], info["height"], CLIENT_WIDTH,
                                                         HEIGHTS["general"]))
        check(e2e.wait_setting(w, "firstTimeRun", "false"), "firstTimeRun not written")
        check(w.setting("lastSelectedTab") == "general" and w.setting("skinTheme") == "dark",
              "the load did not store its tab and scheme: %r" % w.settings())

    @suite.case
    def menu_opens_save_and_close_keys_and_place_is_kept(ctx):
        w, planet = ctx.started(base)
        e2e.settle_paint()
        wid = open_from_menu(w, planet)
        activate(wid)
        xdotool("key", "alt+s")
        check(e2e.wait_setting(w, "enableTooltips", "1") and w.setting("maximiseFormX") == " 300",
              "Alt+S wrote no settings: %r" % w.settings())
        xdotool("windowmove", "--sync", wid, 150, 120)
        time.sleep(0.3)
        moved = (window_info(wid)["x"], window_info(wid)["y"])
        activate(wid)
        xdotool("key", "alt+c")
        check(wait_until(lambda: not prefs_window(w, 0.2), 5), "Alt+C did not close the window")
        check(w.setting("formXPos") not in (None, ""), "closing wrote no position: %r" % w.settings())
        wid = open_from_menu(w, planet)
        again = wait_until(lambda: (window_info(wid)["x"], window_info(wid)["y"]) == moved and moved, 5)
        check(again, "reopened at %s, closed at %s" % ((window_info(wid)["x"], window_info(wid)["y"]), moved))

    @suite.case
    def tab_icons_and_keys_switch_tabs(ctx):
        w = ctx.widget()
        w.start()
        wid = shown_prefs(w)
        time.sleep(0.5)
        click_at(wid, ICONS["sounds"], ICON_Y)
        check(e2e.wait_setting(w, "lastSelectedTab", "sounds"), "clicking the Sounds icon stored %r"
              % w.setting("lastSelectedTab"))
        check(wait_until(lambda: client_height(wid) == HEIGHTS["sounds"], 3),
              "Sounds tab: window %s high, want %d" % (client_height(wid), HEIGHTS["sounds"]))
        activate(wid)
        xdotool("key", "ctrl+Tab")
        check(e2e.wait_setting(w, "lastSelectedTab", "position"), "Ctrl+Tab after Sounds stored %r"
              % w.setting("lastSelectedTab"))
        check(wait_until(lambda: client_height(wid) == HEIGHTS["position"], 3),
              "Position tab: window %s high" % client_height(wid))
        xdotool("key", "ctrl+Prior")
        check(e2e.wait_setting(w, "lastSelectedTab", "sounds"), "Ctrl+PageUp stored %r"
              % w.setting("lastSelectedTab"))

    @suite.case
    def themes_from_the_pop_up_menu(ctx):
        w = ctx.widget({"firstTimeRun": "true", "skinTheme": "dark"})
        w.start()
        wid = shown_prefs(w)
        time.sleep(0.5)
        ctx.stage = "dark"
        check(wait_until(lambda: background_pixel(ctx, wid) == DARK, 3),
              "dark scheme background %s, want %s" % (background_pixel(ctx, wid), DARK))
        # Right-click the background: About, Donate, Support, Theme Colours > Light.
        click_at(wid, 300, HEIGHTS["general"] - 8, 3)
        check(wait_until(lambda: e2e.visible_popups({wid}), 3), "no pop-up menu on a right click")
        time.sleep(0.3)
        xdotool("key", "Down", "Down", "Down", "Down", "Right", "Return")
        check(e2e.wait_setting(w, "skinTheme", "light"), "Light Theme left skinTheme=%r" % w.setting("skinTheme"))
        ctx.stage = "light"
        check(wait_until(lambda: background_pixel(ctx, wid) == LIGHT, 3),
              "light scheme background %s, want %s" % (background_pixel(ctx, wid), LIGHT))
        click_at(wid, 300, HEIGHTS["general"] - 8, 3)
        check(wait_until(lambda: e2e.visible_popups({wid}), 3), "no pop-up menu the second time")
        time.sleep(0.3)
        xdotool("key", "Up", "Return")  # Close Preferences
        check(wait_until(lambda: not prefs_window(w, 0.2), 5), "Close Preferences left the window open")

    @suite.case
    def right_click_on_the_about_text_opens_the_windows_menu(ctx):
        w = ctx.widget({"firstTimeRun": "true", "lastSelectedTab": "about"})
        w.start()
        wid = shown_prefs(w)
        time.sleep(0.5)
        click_at(wid, 250, 450, 3)
        check(wait_until(lambda: e2e.visible_popups({wid}), 3), "no pop-up menu over the About text")
        time.sleep(0.3)
        xdotool("key", "Up", "Return")  # the window's own last item: Close Preferences
        check(wait_until(lambda: not prefs_window(w, 0.2), 5),
              "the menu over the About text was not the window's own")

    @suite.case
    def width_snaps_back(ctx):
        w = ctx.widget()
        w.start()
        wid = shown_prefs(w)
        time.sleep(0.5)
        xdotool("windowsize", wid, 900, HEIGHTS["general"])
        time.sleep(0.5)
        check(wait_until(lambda: window_info(wid)["width"] == CLIENT_WIDTH, 3),
              "after a wider resize the window is %d wide, want %d" % (window_info(wid)["width"], CLIENT_WIDTH))

    @suite.case
    def fixed_size_window_refuses_a_maximise_request(ctx):
        w = ctx.widget()
        w.start()
        wid = shown_prefs(w)
        time.sleep(0.5)
        before = window_info(wid)
        # What a title-bar double click or a pager sends: maximise both ways.
        harness.send_to_root(wid, "_NET_WM_STATE", [1, "_NET_WM_STATE_MAXIMIZED_VERT",
                                                    "_NET_WM_STATE_MAXIMIZED_HORZ", 1])
        geometry = ("x", "y", "width", "height")

        def as_before():
            info = window_info(wid)
            return info and all(info[k] == before[k] for k in geometry)
        wait_until(lambda: not as_before(), 1)  # whatever the window manager does first
        back = wait_until(as_before, 3)
        info = window_info(wid)
        check(back, "after a maximise request the window is at (%d, %d), %dx%d, "
              "want (%d, %d), %dx%d" % tuple([info[k] for k in geometry] + [before[k] for k in geometry]))
        states, text = e2e.net_wm_state(wid)
        check(not any("MAXIMIZED" in s for s in states),
              "after a maximise request the window's state is %r" % text)

    @suite.case
    def balloon_over_a_tab_follows_its_setting(ctx):
        title = "Help on Essential Configuration"  # the General tab's balloon
        for setting, wanted in (("1", True), ("0", False)):
            w = ctx.widget({"firstTimeRun": "true", "enableBalloonTooltips": setting})
            w.start()
            wid = shown_prefs(w)
            time.sleep(0.5)
            info = window_info(wid)
            # Inside the General tab's inner frame, away from its controls.
            e2e.move_mouse(info["x"] + 300, info["y"] + 250)
            e2e.move_mouse(info["x"] + 302, info["y"] + 251)

            def balloon():
                for b in windows_of(w.proc.pid, title):
                    i = window_info(b)
                    if i and i["mapped"]:
                        return b
                return None
            found = wait_until(balloon, 3 if wanted else 1.5, 0.1)
            check(bool(found) == wanted, "enableBalloonTooltips=%s: balloon %r %s" % (
                setting, title, "did not appear" if wanted else "appeared"))
            if wanted:
                # A 1-px move inside the same frame keeps the balloon where it is.
                e2e.move_mouse(info["x"] + 303, info["y"] + 251)
                time.sleep(0.3)
                check(balloon() == found, "a 1-px move hid or replaced the balloon")
            e2e.park_mouse()
            w.stop()
