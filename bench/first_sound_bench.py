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
import fcntl
import os
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402

FREQUENCY_BUTTON = (8, 8, 89, 25)  # 周波数出力, on MENU
TEST_BUTTON = (296, 48, 49, 17)    # on the generator window
STOP_BUTTON = (176, 8, 49, 25)     # ❚❚
QUIET_BEFORE_PRESS = 1.5  # seconds of silence: the sound files' device has been let go
HEARD_TIMEOUT = 10.0


class ServerListener:
    """Everything the test sink plays, recorded from its monitor."""

    RATE_BYTES = 22050 * 2  # u8 stereo
    SILENCE = re.compile(rb"[^\x80]")

    def __init__(self):
        self.data = bytearray()
        self.chunks = []  # (arrival time, bytes recorded by then)
        self.last_sound = 0.0
        self.lock = threading.Lock()

    def start(self):
        self.process = subprocess.Popen(
            ["parec", "-d", "cap.monitor", "--raw", "--format=u8", "--rate=22050", "--channels=2",
             "--latency-msec=10"], stdout=subprocess.PIPE)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while chunk := self.process.stdout.read1(65536):
            now = time.monotonic()
            with self.lock:
                self.data += chunk
                self.chunks.append((now, len(self.data)))
                last = None
                for found in self.SILENCE.finditer(chunk):
                    last = found.start()
                if last is not None:
                    self.last_sound = now

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.thread.join()

    def mark(self):
        with self.lock:
            return len(self.data)

    def first_sound_after(self, mark):
        with self.lock:
            found = self.SILENCE.search(self.data, mark)
            return None if found is None else self._arrival(found.start())

    def _arrival(self, at):
        for arrival, end in self.chunks:
            if end > at:
                return arrival
        return None

    def start_of(self, block, mark, settle):
        """When the recording began to hold `block` (looped) after byte `mark`: a piece `settle`
        bytes on is found in the block, and followed back while it matches, so that a start mixed
        with the sound before it counts from where the block alone is heard."""
        with self.lock:
            probe = mark + settle
            if len(self.data) < probe + 882:
                return None
            looped = block + block
            at = looped.find(self.data[probe:probe + 882])
            if at < 0:
                return None
            at += len(block)
            looped = block * 3
            first = probe
            while first > mark and at > 0 and self.data[first - 1] == looped[at - 1]:
                first, at = first - 1, at - 1
            return self._arrival(first)

    def heard_anything(self):
        with self.lock:
            return self.last_sound > 0

    def describe(self):
        sizes = [b - a for (_, a), (_, b) in zip(self.chunks, self.chunks[1:])]
        return "recorder chunks of median %d bytes (%.1f ms)" % (
            statistics.median(sizes), statistics.median(sizes) / self.RATE_BYTES * 1000) if sizes else ""


class FifoListener:
    """A sound card made of a FIFO: consumes what the file pcm writes at the stream's real
    rate, so the writer is held back as by a card, and dates each sample as it is consumed.
    A new stream's clock starts at its first byte, as a card starts at its first write: the
    null pcm takes everything at once, so the file pcm's first write comes straight after the
    device is opened and its first buffers filled. On a close alsa-lib flushes the file pcm's
    last buffer, which a card would drop; it comes after the stop and is no part of a figure."""

    # How SDL opens the device for the sound files; the FIFO's name holds it, so that any other
    # format makes alsa-lib write to another file, which the run reports.
    RATE, CHANNELS, FORMAT, SAMPLE_BYTES = 22050, 2, "S16_LE", 2
    FRAME_BYTES = CHANNELS * SAMPLE_BYTES
    RATE_BYTES = RATE * FRAME_BYTES
    PIECE = 64 * FRAME_BYTES  # consumed about every 3 ms
    UNDERRUN = 0.05  # seconds with nothing to consume: the stream has ended
    SOUND = re.compile(rb"[^\x00]")

    def __init__(self, folder):
        self.folder = folder
        self.fifo = os.path.join(folder, "pcm-%d-%d-%s" % (self.RATE, self.CHANNELS, self.FORMAT))
        os.mkfifo(self.fifo, 0o600)
        self.data = bytearray()
        self.segments = []  # (first byte, time it was consumed): one per stream opened
        self.last_sound = 0.0
        self.lock = threading.Lock()
        self.stopping = False

    def alsa_config(self):
        return ('pcm.!default {\n'
                '    type file\n'
                '    slave.pcm "null"\n'
                '    file "%s/pcm-%%r-%%c-%%f"\n'
                '    format "raw"\n'
                '}\n' % self.folder)

    def start(self):
        # Read and write ends both held, so a writer's open never blocks and its close is no EOF.
        self.fd = os.open(self.fifo, os.O_RDWR | os.O_NONBLOCK)
        # The smallest pipe, a page: the writer runs at most that far ahead of the "card".
        fcntl.fcntl(self.fd, fcntl.F_SETPIPE_SZ, 4096)
        self.pipe_bytes = fcntl.fcntl(self.fd, fcntl.F_GETPIPE_SZ)
        self.thread = threading.Thread(target=self._consume, daemon=True)
        self.thread.start()

    def _consume(self):
        streaming = False
        while not self.stopping:
            if not streaming:
                if not select.select([self.fd], [], [], 0.1)[0]:
                    continue
                began, consumed, streaming = time.monotonic(), 0, True
                with self.lock:
                    self.segments.append((len(self.data), began))
                starved_since = None
            due = int((time.monotonic() - began) * self.RATE_BYTES) - consumed
            if due < self.PIECE:
                time.sleep((self.PIECE - due) / self.RATE_BYTES)
                continue
            try:
                got = os.read(self.fd, due)
            except BlockingIOError:
                got = b""
            if got:
                starved_since = None
                with self.lock:
                    self.data += got
                    last = None
                    for found in self.SOUND.finditer(got):
                        last = found.start()
                    if last is not None:
                        self.last_sound = began + (consumed + last) / self.RATE_BYTES
                consumed += len(got)
            if len(got) < due:
                # A card would play silence here; a long wait means the writer closed.
                starved_since = starved_since or time.monotonic()
                if time.monotonic() - starved_since >= self.UNDERRUN:
                    streaming = False
                else:
                    time.sleep(0.001)

    def stop(self):
        self.stopping = True
        self.thread.join()
        os.close(self.fd)

    def mark(self):
        with self.lock:
            return len(self.data)

    def first_sound_after(self, mark):
        with self.lock:
            found = self.SOUND.search(self.data, mark)
            if found is None:
                return None
            at = found.start()
            first, began = [s for s in self.segments if s[0] <= at][-1]
            return began + (at - first) / self.RATE_BYTES

    def heard_anything(self):
        with self.lock:
            return self.last_sound > 0

    def others(self):
        return [name for name in os.listdir(self.folder) if name.startswith("pcm-") and
                os.path.join(self.folder, name) != self.fifo]

    def describe(self):
        return "FIFO of %d bytes (%.1f ms) between the file pcm and the reader" % (
            self.pipe_bytes, self.pipe_bytes / self.RATE_BYTES * 1000)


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
