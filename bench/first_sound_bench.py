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
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402
from generator_bench import (HEARD_TIMEOUT, QUIET_BEFORE_PRESS, STOP_BUTTON, generator_window,  # noqa: E402
                             prepare, silent_for, summary, wait_for, where)

TEST_BUTTON = (296, 48, 49, 17)    # on the generator window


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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("sound_dir")
    parser.add_argument("--presses", type=int, default=10)
    parser.add_argument("--alsa", action="store_true", help="no sound server: the card through alsa-lib, into a FIFO")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="tonegen-first-sound.")
    try:
        env, listener = prepare(scratch, args.alsa)
        errors_path = os.path.join(scratch, "stderr")
        with open(errors_path, "wb") as errors_file:
            latencies, reference = measure(args, env, listener, errors_file)
        with open(errors_path, "rb") as errors_file:
            errors = errors_file.read().decode(errors="replace").strip()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    print("TEST -> first sound on %s, %d presses: %s" % (where(args.alsa), len(latencies), summary(latencies)))
    print("  each: " + " ".join("%.0f" % (t * 1000) for t in latencies) + " ms; " + listener.describe())
    if not args.alsa:
        print("  for comparison, paplay TEST.wav from exec to first sound: " + summary(reference))
    if errors:
        print("  the program's standard error: " + errors.replace("\n", " | ")[:300])


def measure(args, env, listener, errors_file):
    """TEST's first sounds, and paplay's on a server."""
    latencies, reference = [], []
    with generator_window(args.program, args.sound_dir, env, listener, errors_file) as (screen, generator):
        # The greeting first, then quiet.
        try:
            wait_for("the greeting", listener.heard_anything, 10)
        except xsession.Failure:
            if args.alsa and listener.others():
                raise xsession.Failure("the card was opened in another format: " + ", ".join(listener.others()))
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
    return latencies, reference


if __name__ == "__main__":
    try:
        main()
    except xsession.Failure as failure:
        print("first_sound_bench: " + str(failure), file=sys.stderr)
        sys.exit(1)
