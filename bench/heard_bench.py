#!/usr/bin/python3
"""▶ → heard and change → heard. ▶ → heard: from the click on ▶ until the first tone sample is
heard, press after press, each ended with ❚❚ and followed by silence. Change → heard: while the
tone plays, one click on channel 1's up arrow (400 → 401 Hz, then 402 ...), until the recording
holds the new block: its bytes, computed here independently of the program's code, from where
they begin to be heard alone.

Beside the program, pacat's own change → heard: a pacat plays the old block, and a change ends
it and starts a new pacat with the new one, which is the cost of a new stream on the server
(pacat's --latency-msec=20, as the program's tone renders 20 ms ahead); timed from the end of
the old pacat.

Usage: heard_bench.py PROGRAM SOUND_DIR [--presses N] [--changes N] [--alsa]
With a sound server as first_sound_bench.py (PULSE_SERVER, the sink "cap" in u8, 22,050 Hz,
stereo, whose bytes arrive exact); with --alsa on SDL's ALSA driver into a FIFO, ▶ → heard only."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(os.path.dirname(here), "tests", "support"))
import xsession  # noqa: E402
from program_session import sine  # noqa: E402
from generator_bench import (HEARD_TIMEOUT, QUIET_BEFORE_PRESS, STOP_BUTTON, generator_window,  # noqa: E402
                             prepare, silent_for, summary, wait_for, where)

PLAY_BUTTON = (120, 8, 49, 25)
CHANNEL1_UP_ARROW = (16 + 8 + 97 - 12, 208 + 40, 12, 12)  # ScrollBar1's right arrow
SETTLE_BYTES = 22050  # half a second on: by then only the new block sounds
PACAT = ["pacat", "--raw", "--format=u8", "--rate=22050", "--channels=2", "--latency-msec=20"]


def block(left_frequency):
    """A second of the tone with channel 1 at `left_frequency`, channel 2 at its 398 Hz."""
    second = bytearray()
    for left, right in zip(sine(left_frequency, 50), sine(398, 50)):
        second += bytes(((left + 128) & 0xFF, (right + 128) & 0xFF))
    return bytes(second)


def heard_block(listener, mark, frequency):
    return wait_for("the %d Hz block" % frequency,
                    lambda: listener.start_of(block(frequency), mark, SETTLE_BYTES), HEARD_TIMEOUT)


def play_to_heard(screen, generator, listener, presses):
    latencies = []
    for _ in range(presses):
        wait_for("silence", lambda: silent_for(listener, QUIET_BEFORE_PRESS), 30)
        mark = listener.mark()
        clicked = screen.click(generator, *PLAY_BUTTON)
        latencies.append(wait_for("the tone", lambda: listener.first_sound_after(mark), HEARD_TIMEOUT) - clicked)
        time.sleep(0.3)
        screen.click(generator, *STOP_BUTTON)
    return latencies


def change_to_heard(screen, generator, listener, changes):
    screen.click(generator, *PLAY_BUTTON)
    heard_block(listener, listener.mark(), 400)
    latencies = []
    for n in range(changes):
        time.sleep(1.0)
        mark = listener.mark()
        clicked = screen.click(generator, *CHANNEL1_UP_ARROW)
        latencies.append(heard_block(listener, mark, 401 + n) - clicked)
    screen.click(generator, *STOP_BUTTON)
    return latencies


def pacat_change_to_heard(listener, scratch, changes):
    def player(frequency):
        path = os.path.join(scratch, "%d.raw" % frequency)
        with open(path, "wb") as f:
            f.write(block(frequency) * 10)
        return subprocess.Popen(PACAT + [path])

    wait_for("silence", lambda: silent_for(listener, QUIET_BEFORE_PRESS), 30)
    playing = player(400)
    heard_block(listener, listener.mark(), 400)
    latencies = []
    try:
        for n in range(changes):
            time.sleep(1.0)
            mark = listener.mark()
            playing.kill()
            playing.wait()
            changed = time.monotonic()
            playing = player(401 + n)
            latencies.append(heard_block(listener, mark, 401 + n) - changed)
    finally:
        playing.kill()
        playing.wait()
    return latencies


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("sound_dir")
    parser.add_argument("--presses", type=int, default=10)
    parser.add_argument("--changes", type=int, default=10)
    parser.add_argument("--alsa", action="store_true", help="no sound server: SDL's ALSA driver into a FIFO")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="tonegen-heard.")
    changes, pacat_changes = [], []
    try:
        env, listener = prepare(scratch, args.alsa)
        with generator_window(args.program, args.sound_dir, env, listener) as (screen, generator):
            wait_for("the greeting", listener.heard_anything, 10)
            plays = play_to_heard(screen, generator, listener, args.presses)
            if not args.alsa:
                wait_for("silence", lambda: silent_for(listener, QUIET_BEFORE_PRESS), 30)
                changes = change_to_heard(screen, generator, listener, args.changes)
                pacat_changes = pacat_change_to_heard(listener, scratch, args.changes)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    print("On %s; %s" % (where(args.alsa), listener.describe()))
    print("  ▶ -> heard, %d presses: %s" % (len(plays), summary(plays)))
    print("    each: " + " ".join("%.0f" % (t * 1000) for t in plays) + " ms")
    if changes:
        print("  change -> heard, %d arrow clicks: %s" % (len(changes), summary(changes)))
        print("  pacat's change -> heard (a new pacat): %s" % summary(pacat_changes))


if __name__ == "__main__":
    try:
        main()
    except xsession.Failure as failure:
        print("heard_bench: " + str(failure), file=sys.stderr)
        sys.exit(1)
