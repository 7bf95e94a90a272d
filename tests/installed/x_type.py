#!/usr/bin/env python3
"""Types into an X window as a user at the keyboard does (through the XTEST extension):
   x_type.py WINDOW_ID TEXT   gives the window the keyboard, types TEXT and presses Return;
   x_type.py WINDOW_ID        presses Return only."""
import ctypes
import sys
import time

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XkbKeycodeToKeysym.restype = ctypes.c_ulong
x11.XkbKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.c_int]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

KEYSYM_NAMES = {"/": "slash", ".": "period", "-": "minus", "_": "underscore", " ": "space",
                "~": "asciitilde", "+": "plus", ",": "comma", "'": "apostrophe"}

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("x_type.py: cannot open the X display")


def press(code, shifted=False):
    shift = x11.XKeysymToKeycode(display, x11.XStringToKeysym(b"Shift_L"))
    if shifted:
        xtst.XTestFakeKeyEvent(display, shift, True, 0)
    xtst.XTestFakeKeyEvent(display, code, True, 0)
    xtst.XTestFakeKeyEvent(display, code, False, 0)
    if shifted:
        xtst.XTestFakeKeyEvent(display, shift, False, 0)
    x11.XFlush(display)
    time.sleep(0.02)


def type_char(char):
    keysym = x11.XStringToKeysym(KEYSYM_NAMES.get(char, char).encode())
    code = x11.XKeysymToKeycode(display, keysym)
    if not code:
        sys.exit(f"x_type.py: no key types {char!r}")
    press(code, x11.XkbKeycodeToKeysym(display, code, 0, 0) != keysym)


window = int(sys.argv[1], 0)
x11.XSetInputFocus(display, window, 1, 0)  # RevertToPointerRoot, CurrentTime
x11.XFlush(display)
time.sleep(0.3)
for char in sys.argv[2] if len(sys.argv) > 2 else "":
    type_char(char)
time.sleep(0.3)
press(x11.XKeysymToKeycode(display, x11.XStringToKeysym(b"Return")))
