"""What reaches the listener of a sound benchmark: the test server's sink recorded from its
monitor, or a FIFO standing in for a sound card under alsa-lib's file pcm (see
first_sound_bench.py)."""

import fcntl
import os
import re
import select
import statistics
import subprocess
import threading
import time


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

    # How the program opens the card; the FIFO's name holds it, so that any other
    # format makes alsa-lib write to another file, which the run reports.
    RATE, CHANNELS, FORMAT, SAMPLE_BYTES = 22050, 2, "S16_LE", 2
    FRAME_BYTES = CHANNELS * SAMPLE_BYTES
    RATE_BYTES = RATE * FRAME_BYTES
    PIECE = 64 * FRAME_BYTES  # consumed about every 3 ms
    UNDERRUN = 0.05  # seconds with nothing to consume: the stream has ended
    SOUND = re.compile(rb"[^\x00]")

    def __init__(self, folder, pipe_bytes=4096):
        self.folder = folder
        self.wanted_pipe_bytes = pipe_bytes
        self.fifo = os.path.join(folder, "pcm-%d-%d-%s" % (self.RATE, self.CHANNELS, self.FORMAT))
        os.mkfifo(self.fifo, 0o600)
        self.data = bytearray()
        self.segments = []  # (first byte, time it was consumed): one per stream opened
        self.gaps = []  # when the stream went on after a moment with too little to consume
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
        # By default the smallest pipe, a page: the writer runs at most that far ahead of the
        # "card". A one-page pipe takes a write only once the reader has emptied it, so a reader
        # that counts gaps wants more pages.
        fcntl.fcntl(self.fd, fcntl.F_SETPIPE_SZ, self.wanted_pipe_bytes)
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
            # A reader held up itself asks no more than a writer blocked on the pipe surely left
            # in it; its clock slips instead, as a card's never does, so no gap is the writer's.
            if due > self.pipe_bytes // 2:
                began += (due - self.pipe_bytes // 2) / self.RATE_BYTES
                due = self.pipe_bytes // 2
            if due < self.PIECE:
                time.sleep((self.PIECE - due) / self.RATE_BYTES)
                continue
            try:
                got = os.read(self.fd, due)
            except BlockingIOError:
                got = b""
            if got:
                if starved_since is not None:
                    with self.lock:
                        self.gaps.append(time.monotonic())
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


def alsa_listener(folder, env, pipe_bytes=4096):
    """A FifoListener in `folder` that the program in `env` plays to through alsa-lib:
    a home of its own whose .asoundrc makes the default pcm the FIFO, and no server to be found,
    as the PulseAudio socket named does not exist."""
    listener = FifoListener(folder, pipe_bytes)
    home = os.path.join(folder, "home")
    os.mkdir(home)
    with open(os.path.join(home, ".asoundrc"), "w") as asoundrc:
        asoundrc.write(listener.alsa_config())
    env.update(HOME=home, PULSE_SERVER="unix:" + os.path.join(folder, "no-server"))
    env.pop("ALSA_CONFIG_PATH", None)
    return listener
