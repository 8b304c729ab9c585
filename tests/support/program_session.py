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
# alsa-lib's configuration with no card, so a fallback to the card reaches none of the machine's.
NO_CARD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "no_card.conf")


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
    # -noreset: by default the server resets when its last client leaves and drops every
    # connection still being set up, so a client starting while a poller (xprop, xdotool)
    # disconnects was told "cannot open display".
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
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


# The pause after a click, xdotool's own, which its callers' pace was set by.
CLICK_PAUSE = 0.1


def click(env, origin, left, top, width, height):
    """Clicks the middle of a control; returns when the click had been sent (time.monotonic())."""
    x, y = origin[0] + left + width // 2, origin[1] + top + height // 2
    xdotool(env, "mousemove", "--sync", str(x), str(y))
    xdotool(env, "click", "--delay", "0", "1")
    sent = time.monotonic()
    time.sleep(CLICK_PAUSE)
    return sent


SILENCE = 128
# The test servers' longest cycle, PipeWire's 1024 frames, in bytes; a stop may let through
# what was on its way to the speaker already: a few cycles (tests/support/pulse_capture.h).
SERVER_CYCLE_BYTES = 1024 * 2
STOP_HEARD_WITHIN_BYTES = 4 * SERVER_CYCLE_BYTES
# The reads that place a moment in the recording: those that came this close to it, in seconds.
CLOCK_WINDOW = 1.0


def sound_after(data, index):
    """How far the sound in a recording goes on past its byte `index`: 0 if silent from there."""
    end = len(data)
    while end > index and data[end - 1] == SILENCE:
        end -= 1
    return end - min(index, end)


class Recorder:
    """Everything the test sink plays, from the moment it starts, and when each read came."""

    def __init__(self):
        self.process = subprocess.Popen(
            ["parec", "-d", "cap.monitor", "--raw", "--format=u8", "--rate=22050", "--channels=2",
             "--latency-msec=10"],  # so what was played arrives soon after, on every server
            stdout=subprocess.PIPE)
        self.data = bytearray()
        self.arrivals = []  # (time.monotonic() of a read, the recording's length then)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while chunk := self.process.stdout.read1(65536):
            self.data += chunk
            self.arrivals.append((time.monotonic(), len(self.data)))

    def playing_at(self, moment):
        """The byte of the recording the sink played at `moment` (time.monotonic()): each read
        comes once its last byte has been played, at once or late on a busy machine, so the
        one near `moment` that came soonest after its bytes tells best; a late one places the
        moment earlier. By the recording's own clock, as PlayingAt in pulse_capture.h."""
        near = [(at, end) for at, end in list(self.arrivals) if abs(at - moment) < CLOCK_WINDOW]
        return max((int(end + (moment - at) * SECOND_STEREO) for at, end in near), default=0)

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.thread.join()
        return bytes(self.data)


class PacedCard:
    """A sound card that takes sound at its real rate and keeps none of it, for a run where the
    tone must sound but nobody listens: alsa-lib's file pcm into a FIFO that a thread empties as
    a card plays. alsa-lib's null pcm alone would take everything at once, and the program's
    writer would spin."""

    RATE_BYTES = 22050 * 2 * 2  # the program's own format, S16 stereo
    TICK = 0.02  # seconds between reads

    def __init__(self, folder):
        self.fifo = os.path.join(folder, "card")
        self.config = os.path.join(folder, "asound.conf")
        os.mkfifo(self.fifo, 0o600)
        with open(self.config, "w") as out:
            out.write('pcm.!default { type file slave.pcm { type null } file "%s" format "raw" }\n' % self.fifo)
        self.stopping = threading.Event()
        # Both ends held, so the program's open never blocks and its close is no end of file.
        self.fd = os.open(self.fifo, os.O_RDWR | os.O_NONBLOCK)
        self.thread = threading.Thread(target=self._consume, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *_):
        self.stopping.set()
        self.thread.join()
        os.close(self.fd)

    def _consume(self):
        while not self.stopping.wait(self.TICK):
            try:
                os.read(self.fd, int(self.RATE_BYTES * self.TICK))
            except BlockingIOError:
                pass
