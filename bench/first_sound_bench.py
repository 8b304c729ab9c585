#!/usr/bin/python3
"""TEST → first sound: from the click on TEST in the generator window until the first non-silent
sample is heard, press after press, each ended with ❚❚ and followed by silence.

Usage: first_sound_bench.py PROGRAM SOUND_DIR [--presses N] [--alsa]

With a sound server (PULSE_SERVER pointing at a test server with the null sink "cap", u8,
22,050 Hz, stereo), the sink's monitor is recorded; a byte is dated by the arrival of the
recorder's chunk that holds it. Servers render ahead of their clock, PulseAudio by about the
recorder's 10 ms and PipeWire by a whole cycle, so the chunk's arrival is the one moment both
agree on; the figure includes at most a chunk's delivery.

With --alsa there is no sound server: PULSE_SERVER names a socket that does not exist, and a
private alsa-lib configuration makes the default pcm a `file` pcm over `null`, writing raw to a
FIFO. A reader consumes the FIFO at the stream's real rate, as a sound card would, and dates
each sample by when it consumes it."""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402
from listeners import FifoListener, ServerListener  # noqa: E402

FREQUENCY_BUTTON = (8, 8, 89, 25)  # 周波数出力, on MENU
TEST_BUTTON = (296, 48, 49, 17)    # on the generator window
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


def paplay_first_sound(listener, sound, runs):
    """The same file through paplay, from its exec: what a new stream costs on this server."""
    latencies = []
    for _ in range(runs):
        wait_for("silence", lambda: silent_for(listener, QUIET_BEFORE_PRESS), 30)
        mark = listener.mark()
        started = time.monotonic()
        player = subprocess.Popen(["paplay", sound])
        try:
            heard = wait_for("paplay's sound", lambda: listener.first_sound_after(mark), HEARD_TIMEOUT)
            latencies.append(heard - started)
        finally:
            player.kill()
            player.wait()
    return latencies


def summary(latencies):
    return "median %.0f ms [%.0f-%.0f]" % (statistics.median(latencies) * 1000, min(latencies) * 1000,
                                          max(latencies) * 1000)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("sound_dir")
    parser.add_argument("--presses", type=int, default=10)
    parser.add_argument("--alsa", action="store_true", help="no sound server: SDL's ALSA driver into a FIFO")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="tonegen-first-sound.")
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    # A runtime folder of its own, as a desktop session has; empty, so no PipeWire is found in it.
    runtime = os.path.join(scratch, "runtime")
    os.mkdir(runtime, 0o700)
    env["XDG_RUNTIME_DIR"] = runtime
    if args.alsa:
        listener = FifoListener(scratch)
        home = os.path.join(scratch, "home")
        os.mkdir(home)
        with open(os.path.join(home, ".asoundrc"), "w") as asoundrc:
            asoundrc.write(listener.alsa_config())
        # No server to be found: the PulseAudio socket named does not exist.
        env.update(HOME=home, PULSE_SERVER="unix:" + os.path.join(scratch, "no-server"))
        env.pop("ALSA_CONFIG_PATH", None)
    else:
        if "PULSE_SERVER" not in os.environ:
            raise xsession.Failure("PULSE_SERVER must point at the test server")
        listener = ServerListener()

    xvfb, display = xsession.start_xvfb()
    env["DISPLAY"] = display
    screen = xsession.Screen(display)
    listener.start()
    errors_path = os.path.join(scratch, "stderr")
    with open(errors_path, "wb") as errors_file:
        app = subprocess.Popen([os.path.abspath(args.program)], cwd=args.sound_dir, env=env,
                               stdout=subprocess.DEVNULL, stderr=errors_file)
    latencies, reference = [], []
    try:
        alive = lambda: app.poll() is None
        menu = screen.wait_mapped("MENU", alive=alive)
        screen.wait_painted(menu)
        screen.click(menu, *FREQUENCY_BUTTON)
        generator = screen.wait_mapped("Form3", alive=alive)
        screen.wait_painted(generator)
        # The greeting first, then quiet.
        try:
            wait_for("the greeting", listener.heard_anything, 10)
        except xsession.Failure:
            if args.alsa and listener.others():
                raise xsession.Failure("SDL opened the device in another format: " + ", ".join(listener.others()))
            raise
        wait_for("the greeting to end", lambda: silent_for(listener, QUIET_BEFORE_PRESS), 30)
        for _ in range(args.presses):
            wait_for("silence", lambda: silent_for(listener, QUIET_BEFORE_PRESS), 30)
            mark = listener.mark()
            clicked = screen.click(generator, *TEST_BUTTON)
            heard = wait_for("the sound of TEST", lambda: listener.first_sound_after(mark), HEARD_TIMEOUT)
            latencies.append(heard - clicked)
            time.sleep(0.3)
            screen.click(generator, *STOP_BUTTON)
        if not args.alsa:
            reference = paplay_first_sound(listener, os.path.join(args.sound_dir, "TEST.wav"), args.presses)
    finally:
        if app.poll() is None:
            app.send_signal(signal.SIGKILL)
        app.wait()
        with open(errors_path, "rb") as errors_file:
            errors = errors_file.read().decode(errors="replace").strip()
        listener.stop()
        screen.close()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    where = "ALSA (no sound server)" if args.alsa else \
        subprocess.run(["pactl", "info"], capture_output=True, text=True).stdout.split("Server Name: ")[-1].split("\n")[0]
    print("TEST -> first sound on %s, %d presses: %s" % (where, len(latencies), summary(latencies)))
    print("  each: " + " ".join("%.0f" % (t * 1000) for t in latencies) + " ms; " + listener.describe())
    if not args.alsa:
        print("  for comparison, paplay TEST.wav from exec to first sound: " + summary(reference))
    if errors:
        print("  the program's standard error: " + errors.replace("\n", " | ")[:300])


if __name__ == "__main__":
    try:
        main()
    except xsession.Failure as failure:
        print("first_sound_bench: " + str(failure), file=sys.stderr)
        sys.exit(1)
