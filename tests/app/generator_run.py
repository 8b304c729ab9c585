"""Drives the real program under Xvfb through ▶, five arrow restarts on channel 1's frequency
bar, TEST and ❚❚, while its generator window is pinged as a window manager does; answers every
"Output Error" box with Enter; and 1 s after ❚❚ lists the program's streams left on the server.
Shared by the session-manager test and the window-wait benchmark.

Needs Debian's python3-xlib (hence /usr/bin/python3 in the scripts that use it)."""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import program_session as session  # noqa: E402
from window_pings import Pinger  # noqa: E402

PLAY = (120, 8, 49, 25)
STOP = (176, 8, 49, 25)
TEST = (296, 48, 49, 17)
# ScrollBar1 on Panel1 (16, 208), at (8, 40, 97, 12): its right arrow, a bar's height wide.
CHANNEL1_UP_ARROW = (16 + 8 + 97 - 12, 208 + 40, 12, 12)
ARROW_RESTARTS = 5
BOX_TITLE = "Output Error"
# The program's reporters: "<prefix>: <what>: <reason>".
REASON_LINE = re.compile(r"^(tone output|sound files): .+: .+$", re.MULTILINE)
# Generous: only a window that never comes back runs into these.
HANDLED_TIMEOUT = 30.0
BOX_OR_REASON_TIMEOUT = 10.0
PACTL_TIMEOUT = 5.0


class Run:
    """What one run found."""

    def __init__(self):
        self.phases = []        # (name, longest ping wait in seconds)
        self.longest_wait = 0.0
        self.boxes = 0          # "Output Error" boxes answered
        self.reasons = []       # the reason lines on standard error
        self.streams_left = None  # 1 s after ❚❚; None: the server did not answer the listing
        self.streams_gone = None  # seconds after ❚❚ until none was listed, if waited for
        self.errors = ""


def streams_of(pid, env):
    """The server's sink inputs of the program: by its process, or by its application name."""
    try:
        listing = subprocess.run(["pactl", "list", "sink-inputs"], env=env, capture_output=True,
                                 text=True, timeout=PACTL_TIMEOUT)
    except subprocess.TimeoutExpired:
        return None
    if listing.returncode != 0:
        return None
    blocks = re.split(r"^Sink Input #", listing.stdout, flags=re.MULTILINE)[1:]
    return [block for block in blocks
            if 'application.process.id = "%d"' % pid in block or 'application.name = "Tone Generator"' in block]


class Driver:
    def __init__(self, env, app, errors_path, pinger):
        self.env, self.app, self.errors_path, self.pinger = env, app, errors_path, pinger
        self.generator = session.window_origin(env, "Form3")
        self.run = Run()

    def box_ids(self):
        return session.xdotool(self.env, "search", "--onlyvisible", "--name", "^%s$" % BOX_TITLE).split()

    def answer_boxes(self):
        """Presses Enter on every box shown; returns how many there were."""
        ids = self.box_ids()
        for box in ids:
            session.xdotool(self.env, "windowfocus", box, "key", "Return")
        if ids:
            session.wait_for("the box to close", lambda: not self.box_ids())
        self.run.boxes += len(ids)
        return len(ids)

    def handled(self, since):
        deadline = time.monotonic() + HANDLED_TIMEOUT
        while not self.pinger.answered_since(since) and time.monotonic() < deadline:
            if self.app.poll() is not None:
                session.fail("the program ended with status %d" % self.app.returncode)
            time.sleep(0.02)

    def press(self, name, rect):
        """Clicks, and waits until the window has dealt with the click."""
        self.answer_boxes()
        left, top, width, height = rect
        x, y = self.generator[0] + left + width // 2, self.generator[1] + top + height // 2
        clicked = time.monotonic()
        # One xdotool: the X server takes the move and the click in order, so no --sync, whose
        # wait for the pointer was seen to last seconds here.
        session.xdotool(self.env, "mousemove", str(x), str(y), "click", "1")
        self.pinger.ping_now()
        self.handled(clicked)
        time.sleep(0.2)
        self.run.phases.append((name, self.pinger.longest_wait(since=clicked)))
        return clicked

    def box_or_reason(self):
        deadline = time.monotonic() + BOX_OR_REASON_TIMEOUT
        while time.monotonic() < deadline:
            if self.answer_boxes() or self.reason_lines():
                return
            time.sleep(0.1)

    def reason_lines(self):
        with open(self.errors_path, errors="replace") as errors:
            return [found.group(0) for found in REASON_LINE.finditer(errors.read())]

    def stop(self):
        # A box shown while ❚❚ was clicked takes the click; ❚❚ twice changes nothing.
        for _ in range(5):
            stopped = self.press("stop", STOP)
            if not self.answer_boxes():
                return stopped
        return stopped

    def wait_streams_gone(self, stopped, bound):
        while time.monotonic() < stopped + bound:
            if streams_of(self.app.pid, self.env) == []:
                return time.monotonic() - stopped
            time.sleep(0.1)
        return None

    def drive(self, before_play, before_listing, streams_bound):
        before_play()
        self.press("play", PLAY)
        self.box_or_reason()
        for n in range(ARROW_RESTARTS):
            self.press("arrow %d" % (n + 1), CHANNEL1_UP_ARROW)
        self.press("TEST", TEST)
        stopped = self.stop()
        time.sleep(max(0.0, stopped + 1.0 - time.monotonic()))
        before_listing()
        self.run.streams_left = streams_of(self.app.pid, self.env)
        if streams_bound:
            self.run.streams_gone = self.wait_streams_gone(stopped, streams_bound)
        self.answer_boxes()
        self.run.longest_wait = self.pinger.longest_wait()
        self.run.reasons = self.reason_lines()
        return self.run


def run_generator(program, sound_dir, env, before_play=lambda: None, before_listing=lambda: None,
                  streams_bound=0.0):
    """Runs the program once through the steps; `before_play` brings the fault about, and
    `before_listing` lets a stopped server go on so that it can list its streams. With a
    `streams_bound`, waits up to that long after ❚❚ for the program's streams to go."""
    scratch = tempfile.mkdtemp(prefix="tonegen-generator-run.")
    errors_path = os.path.join(scratch, "stderr")
    xvfb, display = session.start_xvfb()
    env = dict(env, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    with open(errors_path, "wb") as errors:
        app = subprocess.Popen([program], cwd=sound_dir, env=env, stdout=subprocess.DEVNULL, stderr=errors)
    pinger = None
    try:
        menu = session.window_origin(env, "MENU")
        session.click(env, menu, 8, 8, 89, 25)  # 周波数出力
        session.window_origin(env, "Form3")
        window = int(session.xdotool(env, "search", "--onlyvisible", "--name", "^Form3$").split()[0])
        pinger = Pinger(display, window)
        run = Driver(env, app, errors_path, pinger).drive(before_play, before_listing, streams_bound)
    finally:
        if pinger is not None:
            pinger.stop()
        if app.poll() is None:
            app.send_signal(signal.SIGKILL)
        app.wait()
        xvfb.terminate()
        xvfb.wait()
        with open(errors_path, errors="replace") as errors:
            errors_text = errors.read()
        os.remove(errors_path)
        os.rmdir(scratch)
    run.errors = errors_text
    return run
