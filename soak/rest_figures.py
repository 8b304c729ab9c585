#!/usr/bin/env python3
"""The program at rest: how much processor time it takes per 10 s, and how many streams it
keeps open on the sound server, with only the MENU bar after the greeting, and after a tone
has been played and stopped.

Usage: rest_figures.py PROGRAM SOUND_DIR   (PULSE_SERVER pointing at the test server)"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import program_session as session  # noqa: E402  Xvfb, clicks, waiting

WINDOW_SECONDS = 10
SETTLE_SECONDS = 3  # the greeting, or the stop, fades and the program lets go of the server


def cpu_seconds(pid):
    # utime and stime of every thread, in clock ticks.
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def our_streams():
    listing = subprocess.run(["pactl", "list", "short", "sink-inputs"], capture_output=True, text=True).stdout
    return len([line for line in listing.splitlines() if line.strip()])


def measure(label, pid):
    time.sleep(SETTLE_SECONDS)
    before = cpu_seconds(pid)
    time.sleep(WINDOW_SECONDS)
    used = cpu_seconds(pid) - before
    print("%s: program %.0f ms of processor time per %d s; streams open on the server: %d"
          % (label, used * 1000, WINDOW_SECONDS, our_streams()))


def main():
    program, sound_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    xvfb, display = session.start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    app = subprocess.Popen([program], cwd=sound_dir, env=env)
    try:
        menu = session.window_origin(env, "MENU")
        measure("MENU only, after the greeting", app.pid)
        session.click(env, menu, 8, 8, 89, 25)  # 周波数出力
        generator = session.window_origin(env, "Form3")
        session.click(env, generator, 120, 8, 49, 25)  # play
        session.window_origin(env, "WaveIn1")
        time.sleep(2)
        session.click(env, generator, 176, 8, 49, 25)  # stop
        measure("after play and stop", app.pid)
        session.click(env, menu, 448, 8, 73, 25)  # 終了
        app.wait(timeout=session.TIMEOUT)
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
