#!/usr/bin/python3
"""The card with no sound server, each player on the same pcm and the same load: aplay (a WAV of
the program's default tone), and one program or more (a build before and after, say). The pcm is
alsa-lib's `file` pcm over `null` into a FIFO that a reader consumes at the stream's real rate,
as a card would (listeners.FifoListener, named by the player's ~/.asoundrc); no server answers.

For each player:
- ▶ → first sound: from the click on ▶ (aplay: from its exec) to the first sound consumed;
- ❚❚ → silence: from the click on ❚❚ (aplay: SIGINT) to the last sound consumed. The file pcm
  writes out on a drop what a card would throw away, so this counts the FIFO and the pcm's
  buffer, which a card would not;
- CPU per second of sound: the player's processor time (all its threads) over SECONDS of tone;
- underruns per minute while `stress-ng --cpu 8 --vm 2 --hdd 1` runs: each time the reader found
  too little to consume and the stream then went on, or the stream began anew, over SECONDS.

Usage: card_bench.py SOUND_DIR PROGRAM... [--presses N] [--seconds S]"""

import argparse
import math
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402
from generator_bench import (HEARD_TIMEOUT, QUIET_BEFORE_PRESS, STOP_BUTTON, generator_window,  # noqa: E402
                             silent_for, summary, wait_for)
from listeners import alsa_listener  # noqa: E402

PLAY_BUTTON = (120, 8, 49, 25)
RATE = 22050
# Four pages, 186 ms: a one-page pipe empties at every page, which would count as a gap.
PIPE_BYTES = 16384
STRESS = ["stress-ng", "--cpu", "8", "--vm", "2", "--hdd", "1"]


def tone_wav(path, seconds):
    """The program's default tone, 400 Hz left and 398 Hz right at its default level, as S16."""
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        frames = bytearray()
        for i in range(int(RATE * seconds)):
            t = i / RATE
            left = int(50 * math.sin(2 * math.pi * 400 * t)) * 256
            right = int(50 * math.sin(2 * math.pi * 398 * t)) * 256
            frames += struct.pack("<hh", left, right)
        out.writeframes(bytes(frames))


def cpu_seconds(pid):
    """The processor time of all its threads so far, to the nanosecond."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as stat:
                total += int(stat.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that has just ended
    return total / 1e9


def prepare(scratch):
    """The player's environment and the FIFO it plays to, in the folder `scratch`."""
    runtime = os.path.join(scratch, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
    return env, alsa_listener(scratch, env, PIPE_BYTES)


def underruns(listener, since):
    with listener.lock:
        gaps = sum(1 for t in listener.gaps if t >= since)
        restarts = sum(1 for _, began in listener.segments if began >= since)
    return gaps + restarts


class Stress:
    def __init__(self, scratch):
        self.scratch = scratch

    def __enter__(self):
        self.load = subprocess.Popen(STRESS + ["--temp-path", self.scratch], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        time.sleep(2)  # its workers up
        return self

    def __exit__(self, *exc):
        os.killpg(self.load.pid, signal.SIGTERM)
        self.load.wait()


def steady(listener, pid, seconds, scratch):
    """CPU per second of sound at rest, then underruns per minute under load, both while it plays."""
    wait_for("the tone", listener.heard_anything, HEARD_TIMEOUT)
    time.sleep(1)
    cpu, began = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    cpu_per_second = (cpu_seconds(pid) - cpu) / (time.monotonic() - began)
    with Stress(scratch):
        since = time.monotonic()
        time.sleep(seconds)
        counted = underruns(listener, since)
    return cpu_per_second, counted * 60.0 / seconds


def bench_program(program, sound_dir, scratch, presses, seconds):
    env, listener = prepare(scratch)
    starts, stops = [], []
    with generator_window(program, sound_dir, env, listener) as (screen, generator):
        wait_for("the greeting", listener.heard_anything, 10)
        for _ in range(presses):
            wait_for("silence", lambda: silent_for(listener, QUIET_BEFORE_PRESS), 30)
            mark = listener.mark()
            clicked = screen.click(generator, *PLAY_BUTTON)
            starts.append(wait_for("the tone", lambda: listener.first_sound_after(mark), HEARD_TIMEOUT) - clicked)
            time.sleep(0.5)
            clicked = screen.click(generator, *STOP_BUTTON)
            wait_for("silence", lambda: silent_for(listener, 0.5), 30)
            stops.append(listener.last_sound - clicked)
        wait_for("silence", lambda: silent_for(listener, QUIET_BEFORE_PRESS), 30)
        screen.click(generator, *PLAY_BUTTON)
        pid = int(subprocess.run(["pgrep", "-n", "-f", os.path.abspath(program)], capture_output=True,
                                 text=True).stdout.split()[0])
        cpu, per_minute = steady(listener, pid, seconds, scratch)
        screen.click(generator, *STOP_BUTTON)
    return starts, stops, cpu, per_minute


def bench_aplay(sound_dir, scratch, presses, seconds):
    env, listener = prepare(scratch)
    wav = os.path.join(scratch, "tone.wav")
    tone_wav(wav, seconds * 2 + 10)
    starts, stops = [], []
    listener.start()
    try:
        for _ in range(presses):
            wait_for("silence", lambda: silent_for(listener, QUIET_BEFORE_PRESS), 30)
            mark = listener.mark()
            started = time.monotonic()
            player = subprocess.Popen(["aplay", "-q", "-D", "default", wav], env=env, stderr=subprocess.DEVNULL)
            starts.append(wait_for("aplay's sound", lambda: listener.first_sound_after(mark), HEARD_TIMEOUT) - started)
            time.sleep(0.5)
            stopped = time.monotonic()
            player.send_signal(signal.SIGINT)
            player.wait()
            wait_for("silence", lambda: silent_for(listener, 0.5), 30)
            stops.append(listener.last_sound - stopped)
        wait_for("silence", lambda: silent_for(listener, QUIET_BEFORE_PRESS), 30)
        player = subprocess.Popen(["aplay", "-q", "-D", "default", wav], env=env, stderr=subprocess.DEVNULL)
        try:
            cpu, per_minute = steady(listener, player.pid, seconds, scratch)
        finally:
            player.send_signal(signal.SIGINT)
            player.wait()
    finally:
        listener.stop()
    return starts, stops, cpu, per_minute


def report(name, figures):
    starts, stops, cpu, per_minute = figures
    print("%s\n  ▶ → first sound: %s\n  ❚❚ → silence:    %s\n  CPU: %.1f ms per second of sound\n"
          "  underruns under %s: %.1f per minute" % (name, summary(starts), summary(stops), cpu * 1000,
                                                     " ".join(STRESS), per_minute))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sound_dir")
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--presses", type=int, default=10)
    parser.add_argument("--seconds", type=int, default=60)
    args = parser.parse_args()
    runs = [("aplay", None)] + [(p, p) for p in args.programs]
    for name, program in runs:
        scratch = tempfile.mkdtemp(prefix="tonegen-card.")
        try:
            if program is None:
                figures = bench_aplay(args.sound_dir, scratch, args.presses, args.seconds)
            else:
                figures = bench_program(program, args.sound_dir, scratch, args.presses, args.seconds)
            report(name, figures)
        except xsession.Failure as failure:
            print("%s: %s" % (name, failure))
        finally:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
