#!/usr/bin/env python3
"""Closing MENU as a window manager's close button does ends the program even while the sound
server hangs: TEST loops, the server is frozen (SIGSTOP), then MENU gets WM_DELETE_WINDOW.

Usage: exit_test.py PROGRAM SOUND_DIR   (with PULSE_SERVER, TONEGEN_TEST_SERVER_SCRIPT and
TONEGEN_TEST_SERVER_DIR naming the test server)"""

import ctypes
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import program_session as session  # noqa: E402

# Far longer than the program may take; only a hang runs into it.
HANG_SECONDS = 15


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


def ask_to_close(display, window):
    """What a window manager's close button sends: WM_PROTOCOLS with WM_DELETE_WINDOW."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        session.fail("cannot open the display")
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = window
    event.client.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)


def server(what):
    subprocess.run([os.environ["TONEGEN_TEST_SERVER_SCRIPT"], what, os.environ["TONEGEN_TEST_SERVER_DIR"]], check=True)


def main():
    program, sound_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    xvfb, display = session.start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    app = subprocess.Popen([program], cwd=sound_dir, env=env)
    frozen = False
    try:
        menu = session.window_origin(env, "MENU")
        session.click(env, menu, 8, 8, 89, 25)  # 周波数出力
        generator = session.window_origin(env, "Form3")
        recorder = session.Recorder()
        session.click(env, generator, 296, 48, 49, 17)  # TEST
        session.wait_for("TEST to sound", lambda: any(b != 128 for b in recorder.data[-4410:]))
        recorder.stop()
        server("pause")
        frozen = True
        menu_id = int(session.xdotool(env, "search", "--onlyvisible", "--name", "^MENU$").split()[0])
        asked = time.monotonic()
        ask_to_close(display, menu_id)
        try:
            code = app.wait(timeout=HANG_SECONDS)
        except subprocess.TimeoutExpired:
            session.fail("the program was still running %d s after MENU was closed" % HANG_SECONDS)
        print("exit: status %d, %.0f ms after MENU was closed, the server frozen" % (code, (time.monotonic() - asked) * 1000))
        if code != 0:
            session.fail("the program ended with status %d" % code)
    finally:
        if frozen:
            server("resume")
        if app.poll() is None:
            app.send_signal(signal.SIGKILL)
            app.wait()
        xvfb.terminate()
        xvfb.wait()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
