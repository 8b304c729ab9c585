"""What the benchmarks that click through the generator window share: the program on an Xvfb
of its own with the window open, what listens to it, and how figures are waited for and told."""

import contextlib
import os
import signal
import statistics
import subprocess
import time

import xsession
from listeners import ServerListener, alsa_listener

FREQUENCY_BUTTON = (8, 8, 89, 25)  # 周波数出力, on MENU
STOP_BUTTON = (176, 8, 49, 25)     # ❚❚
QUIET_BEFORE_PRESS = 1.5  # seconds of silence: the sound files' device has been let go
HEARD_TIMEOUT = 10.0


def wait_for(what, probe, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = probe()
        if result:
            return result
        time.sleep(0.005)
    raise xsession.Failure("timed out waiting for " + what)


def silent_for(listener, seconds):
    return time.monotonic() - listener.last_sound >= seconds


def summary(latencies):
    return "median %.0f ms [%.0f-%.0f]" % (statistics.median(latencies) * 1000, min(latencies) * 1000,
                                          max(latencies) * 1000)


def prepare(scratch, alsa):
    """The program's environment and its listener, in the folder `scratch`: with `alsa` the card
    through alsa-lib, into a FIFO, else the test server PULSE_SERVER points at."""
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    # A runtime folder of its own, as a desktop session has; empty, so no PipeWire is found in it.
    runtime = os.path.join(scratch, "runtime")
    os.mkdir(runtime, 0o700)
    env["XDG_RUNTIME_DIR"] = runtime
    if alsa:
        return env, alsa_listener(scratch, env)
    if "PULSE_SERVER" not in os.environ:
        raise xsession.Failure("PULSE_SERVER must point at the test server")
    return env, ServerListener()


def where(alsa):
    if alsa:
        return "ALSA (no sound server)"
    info = subprocess.run(["pactl", "info"], capture_output=True, text=True).stdout
    return info.split("Server Name: ")[-1].split("\n")[0]


@contextlib.contextmanager
def generator_window(program, sound_dir, env, listener, stderr=subprocess.DEVNULL):
    """(screen, window): the program started on an Xvfb of its own, listened to from before it
    starts, its generator window open and drawn. All of it ended on the way out."""
    xvfb, display = xsession.start_xvfb()
    screen = xsession.Screen(display)
    listener.start()
    app = subprocess.Popen([os.path.abspath(program)], cwd=sound_dir, env=dict(env, DISPLAY=display),
                           stdout=subprocess.DEVNULL, stderr=stderr)
    try:
        alive = lambda: app.poll() is None
        menu = screen.wait_mapped("MENU", alive=alive)
        screen.wait_painted(menu)
        screen.click(menu, *FREQUENCY_BUTTON)
        generator = screen.wait_mapped("Form3", alive=alive)
        screen.wait_painted(generator)
        yield screen, generator
    finally:
        if app.poll() is None:
            app.send_signal(signal.SIGKILL)
        app.wait()
        listener.stop()
        screen.close()
        xvfb.terminate()
        xvfb.wait()
