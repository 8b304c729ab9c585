"""The real program under a test's own Xvfb: starting the X server, finding and clicking the
program's windows with xdotool, waiting for what it does, and recording what the test sound
server's sink plays. Shared by the program's tests, benchmarks and soak runs.

A script puts this folder on its path before importing it:
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))"""

import math
import os
import struct
import subprocess
import sys
import threading
import time

RATE = 22050
SECOND_STEREO = RATE * 2
# The generator's π, rounded as its float is.
PI_APPROX = struct.unpack("<f", struct.pack("<f", 3.1416))[0]
TIMEOUT = 30.0


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def sine(frequency, amplitude):
    # The generator's sine, computed here independently of its code.
    return [int(math.sin(2.0 * PI_APPROX * frequency * i / RATE) * amplitude) for i in range(RATE)]


def wait_for(what, probe, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = probe()
        if result:
            return result
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def start_xvfb(screen="1024x768x24"):
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp"],
        pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        display = pipe.readline().strip()
    if not display:
        fail("Xvfb did not start")
    return xvfb, ":" + display


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=TIMEOUT).stdout


def window_origin(env, title):
    def probe():
        ids = xdotool(env, "search", "--onlyvisible", "--name", "^" + title + "$").split()
        if not ids:
            return None
        geometry = xdotool(env, "getwindowgeometry", "--shell", ids[0])
        values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        return int(values["X"]), int(values["Y"])
    return wait_for("window " + title, probe)


def click(env, origin, left, top, width, height):
    x, y = origin[0] + left + width // 2, origin[1] + top + height // 2
    xdotool(env, "mousemove", "--sync", str(x), str(y))
    xdotool(env, "click", "1")


class Recorder:
    """Everything the test sink plays, from the moment it starts."""

    def __init__(self):
        self.process = subprocess.Popen(
            ["parec", "-d", "cap.monitor", "--raw", "--format=u8", "--rate=22050", "--channels=2",
             "--latency-msec=10"],  # so what was played arrives soon after, on every server
            stdout=subprocess.PIPE)
        self.data = bytearray()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while chunk := self.process.stdout.read1(65536):
            self.data += chunk

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.thread.join()
        return bytes(self.data)
