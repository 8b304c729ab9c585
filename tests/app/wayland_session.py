#!/usr/bin/env python3
"""Runs the real program natively on Wayland, on weston (its X11 back end inside Xvfb, which gives
it a keyboard), drives it by keyboard alone and checks what reaches the sound server at each step:
the generator opened from the menu bar, the Tab order to ▶, Space on ▶, the scroll bar's keys, a
typed frequency, MONORAL chosen in MODE and heard after ❚❚ and ▶, then ❚❚.

Usage: wayland_session.py PROGRAM SOUND_DIR   (with PULSE_SERVER pointing at a server with the
null sink "cap" in u8, 22,050 Hz, stereo)."""

import functools
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import desktop_session as desktop  # noqa: E402
import program_session as session  # noqa: E402

SECOND_STEREO = session.SECOND_STEREO
TIMEOUT = 60.0
SOCKET = "tonegen-test"


def fail(message):
    session.fail(message)


wait_for = functools.partial(session.wait_for, timeout=TIMEOUT)


def stereo_second(left_hz, right_hz):
    left, right = session.sine(left_hz, 50), session.sine(right_hz, 50)
    return bytes(b for l, r in zip(left, right) for b in ((l + 128) & 0xFF, (r + 128) & 0xFF))


def mono_second(left_hz, right_hz):
    """The two channels summed and clamped to 8 bits, as the sink hears it: on both channels."""
    left, right = session.sine(left_hz, 50), session.sine(right_hz, 50)
    mixed = (min(max(l + r, -128), 127) + 128 for l, r in zip(left, right))
    return bytes(b for m in mixed for b in (m, m))


class Keyboard:
    """Keys typed into weston's window, which has the X keyboard, and which of the program's
    windows weston gives them to, read from the program's own Wayland protocol log (WAYLAND_DEBUG)."""

    ENTER = re.compile(r"wl_keyboard@\d+\.enter\(\d+, wl_surface@(\d+),")
    LEAVE = re.compile(r"wl_keyboard@\d+\.leave\(")
    SURFACE = re.compile(r"-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\)")
    TOPLEVEL = re.compile(r"-> xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\)")
    TITLE = re.compile(r'-> xdg_toplevel@(\d+)\.set_title\("(.*)"\)')

    def __init__(self, env, log_path):
        self.env, self.log = env, open(log_path, errors="replace")
        self.surface_of_xdg, self.surface_of_toplevel, self.titles = {}, {}, {}
        self.focused = None

    def _read(self):
        for line in self.log.readlines():
            if m := self.SURFACE.search(line):
                self.surface_of_xdg[m.group(1)] = m.group(2)
            elif m := self.TOPLEVEL.search(line):
                self.surface_of_toplevel[m.group(2)] = self.surface_of_xdg.get(m.group(1))
            elif m := self.TITLE.search(line):
                self.titles[self.surface_of_toplevel.get(m.group(1))] = m.group(2)
            elif m := self.ENTER.search(line):
                self.focused = m.group(1)
            elif self.LEAVE.search(line):
                self.focused = None

    def holder(self):
        self._read()
        return self.titles.get(self.focused)

    def wait_on(self, *titles):
        wait_for("the keyboard on " + " or ".join(titles), lambda: self.holder() in titles)

    def press(self, *keys):
        print("keys: " + " ".join(keys))
        session.xdotool(self.env, "key", *keys)

    def type(self, text):
        print("typed: " + text)
        session.xdotool(self.env, "type", text)


def wait_to_hear(recorder, since, second, what):
    """Waits until the sink has played, after byte `since`, two whole seconds of the looped
    second `second` (a restart may begin anywhere in it) and says so."""
    probe = second[:4410]

    def heard():
        data = bytes(recorder.data[since:])
        at = data.find(probe)
        while at >= 0:
            if len(data) - at < 2 * len(second):
                return False
            if data[at:at + 2 * len(second)] == second + second:
                return True
            at = data.find(probe, at + 1)
        return False

    wait_for(what, heard)
    print("heard: " + what)
    return len(recorder.data)


def main():
    program, sound_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    with desktop.private_display("1280x800x24") as (runtime, display):
        x_env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime, HOME=runtime)
        weston = app = recorder = None
        try:
            # No idle lock screen, whatever the machine's weston.ini says.
            weston = subprocess.Popen(["weston", "--no-config", "--backend=x11-backend.so", "--use-pixman",
                                       "--width=1024", "--height=768", "--socket=" + SOCKET, "--idle-time=0"],
                                      env=x_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                      start_new_session=True)
            wait_for("weston's socket", lambda: os.path.exists(os.path.join(runtime, SOCKET)))
            window = wait_for("weston's window",
                              lambda: session.xdotool(x_env, "search", "--class", "weston").split())[0]
            session.xdotool(x_env, "windowfocus", "--sync", window)

            # Natively on Wayland: no X display to fall back on.
            app_env = {k: v for k, v in x_env.items() if k != "DISPLAY"}
            app_env.update(WAYLAND_DISPLAY=SOCKET, QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="client",
                           SDL_AUDIODRIVER="pulseaudio")
            log_path = os.path.join(runtime, "wayland.log")
            with open(log_path, "w") as log:
                app = subprocess.Popen([program], cwd=sound_dir, env=app_env, stderr=log)
            keyboard = Keyboard(x_env, log_path)
            recorder = session.Recorder()

            keyboard.wait_on("MENU")
            quiet = SECOND_STEREO // 2
            wait_for("the greeting to end",
                     lambda: len(recorder.data) > quiet and all(b == 128 for b in recorder.data[-quiet:]))
            keyboard.press("Return")  # 周波数出力
            keyboard.wait_on("Form3")
            mark = len(recorder.data)
            keyboard.press("Tab", "Tab", "space")  # MODE, the mode field, ▶
            mark = wait_to_hear(recorder, mark, stereo_second(400, 398), "400 Hz left, 398 Hz right")

            # ❚❚, TEST, 再生, 終了, the right frequency field, its scroll bar.
            keyboard.press(*["Tab"] * 6)
            keyboard.press("Right", "Right", "Left", "Prior", "Prior")
            mark = wait_to_hear(recorder, mark, stereo_second(400, 419), "398 + 1 + 1 - 1 + 10 + 10 = 419 Hz right")
            keyboard.press("End", "Next")
            mark = wait_to_hear(recorder, mark, stereo_second(400, 1990), "2000 - 10 = 1990 Hz right")

            keyboard.press("shift+Tab", "ctrl+a")  # the right frequency field
            keyboard.type("1000")
            keyboard.press("Return")
            mark = wait_to_hear(recorder, mark, stereo_second(400, 1000), "1000 Hz typed, right")

            # Back along the top row to MODE; MONORAL, then OK.
            keyboard.press(*["shift+Tab"] * 7, "space")
            keyboard.wait_on("MODE")
            keyboard.press("Up", "Return")
            keyboard.wait_on("WaveIn1")
            # The mode is heard from the next start: ❚❚, then ▶.
            keyboard.press("Tab", "Tab", "Tab", "space", "shift+Tab", "space")
            mark = wait_to_hear(recorder, mark, mono_second(400, 1000), "400 Hz and 1000 Hz mixed, on both channels")

            keyboard.press("Tab", "space")  # ❚❚
            stopped_at = time.monotonic()
            since = len(recorder.data)
            wait_for("two seconds after the stop", lambda: len(recorder.data) > since + 2 * SECOND_STEREO)
            heard = session.sound_after(bytes(recorder.data), recorder.playing_at(stopped_at))
            print("stop: %d bytes heard after it, then silence" % heard)
            if heard > session.STOP_HEARD_WITHIN_BYTES:
                fail("still sounding %d ms after ❚❚" % (heard * 1000 // SECOND_STEREO))
            if app.poll() is not None:
                fail("the program ended with status %d" % app.returncode)
        finally:
            if recorder is not None:
                recorder.stop()
            desktop.kill(app)
            desktop.end_group(weston)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
