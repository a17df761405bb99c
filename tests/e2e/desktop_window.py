#!/usr/bin/env python3
"""A desktop of one colour for window managers that paint their own
background over the root window (mutter, kwin): a window of the desktop
type covering the screen, filled by the X server with the colour, as a
desktop shell's would be, in the colour the cases expect of the desktop.
Runs until it is stopped.
"""
import ctypes
import signal
import sys

from harness import DESKTOP, xlib


def main():
    rgb = (DESKTOP[0] << 16) | (DESKTOP[1] << 8) | DESKTOP[2]
    lib = xlib()
    vp, ul = ctypes.c_void_p, ctypes.c_ulong
    lib.XDisplayWidth.argtypes = [vp, ctypes.c_int]
    lib.XDisplayHeight.argtypes = [vp, ctypes.c_int]
    lib.XCreateSimpleWindow.argtypes = [vp, ul, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_uint, ul, ul]
    lib.XCreateSimpleWindow.restype = ul
    lib.XStoreName.argtypes = [vp, ul, ctypes.c_char_p]
    lib.XMapWindow.argtypes = [vp, ul]

    display = lib.XOpenDisplay(None)
    if not display:
        sys.exit("desktop_window: cannot open the display")
    screen = lib.XDefaultScreen(display)
    root = lib.XRootWindow(display, screen)
    width, height = lib.XDisplayWidth(display, screen), lib.XDisplayHeight(display, screen)
    window = lib.XCreateSimpleWindow(display, root, 0, 0, width, height, 0, 0, rgb)
    lib.XStoreName(display, window, b"e2e desktop")
    desktop = ctypes.c_ulong(lib.XInternAtom(display, b"_NET_WM_WINDOW_TYPE_DESKTOP", 0))
    xa_atom = 4
    lib.XChangeProperty(display, window, lib.XInternAtom(display, b"_NET_WM_WINDOW_TYPE", 0), xa_atom,
                        32, 0, ctypes.byref(desktop), 1)
    lib.XMapWindow(display, window)
    lib.XFlush(display)
    # No events are asked for: the server repaints the colour by itself.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    while True:
        signal.pause()


if __name__ == "__main__":
    main()
