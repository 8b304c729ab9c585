#!/usr/bin/env python3
"""Starts the real program under Xvfb, plays the default tone with mouse clicks and checks,
from what reached the sound server, that it is the 400 Hz / 398 Hz stereo block byte for byte;
then stops it and listens for silence, and ends the program with its exit button.

Usage: end_to_end.py PROGRAM SOUND_DIR   (with PULSE_SERVER pointing at a server with the
null sink "cap" in u8, 22,050 Hz, stereo)."""

import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from program_session import (RATE, SECOND_STEREO, STOP_HEARD_WITHIN_BYTES, TIMEOUT, Recorder, click,  # noqa: E402
                             fail, sine, sound_after, start_xvfb, wait_for, window_origin)

LOOP_BYTES = RATE * 10


def expected_loop():
    left, right = sine(400, 50), sine(398, 50)
    second = bytearray()
    for l, r in zip(left, right):
        second += bytes(((l + 128) & 0xFF, (r + 128) & 0xFF))
    return bytes(second) * (LOOP_BYTES // SECOND_STEREO) + bytes(second[: LOOP_BYTES % SECOND_STEREO])


def sounding_from(data):
    # Silence frames before the tone; the tone's own first frame is silent too.
    start = 0
    while start + 1 < len(data) and data[start] == 128 and data[start + 1] == 128:
        start += 2
    return start


# Lost capture cycles: the rule of tests/support/sound_bytes.h, with its limits.
MOST_LOST_CYCLES = 8
RESYNC_BYTES = 64
STRAY_SILENCE_BYTES = 4


def capture_cycle_bytes():
    return int(os.environ.get("TONEGEN_TEST_CAPTURE_CYCLE_BYTES", "0"))


def whole_cycles(length, cycle):
    return any(abs(length - k * cycle) <= 2 * STRAY_SILENCE_BYTES for k in range(1, MOST_LOST_CYCLES + 1))


def resyncs(played, a, looped, e):
    need = min(RESYNC_BYTES, len(played) - a, len(looped) - e)
    return need > 0 and played[a:a + need] == looped[e:e + need]


def lost_cycles(played, looped, at, cycle):
    """Where the recording lost whole cycles of the server's at byte `at`: the positions to go
    on from in each, or None."""
    # Silence in the lost cycles' place, both going on after it.
    end = at
    while end < len(played) and played[end] == 128:
        end += 1
    if end > at and whole_cycles(end - at, cycle) and resyncs(played, end, looped, end):
        return end, end
    # Or the cycles missing altogether.
    for k in range(1, MOST_LOST_CYCLES + 1):
        if resyncs(played, at, looped, at + k * cycle):
            return at, at + k * cycle
    return None


def check_tone(captured, loop):
    start = sounding_from(captured)
    played = captured[start:]
    if len(played) < SECOND_STEREO:
        fail("less than a second of tone was captured")
    offset = (loop + loop).find(played[:4410])
    if offset != 2:
        fail("the captured sound is not the default stereo tone from its first byte (found at %d)" % offset)
    looped = (loop * (len(played) // LOOP_BYTES + 3))[offset:]
    cycle = capture_cycle_bytes()
    i = j = 0
    while i < len(played):
        if played[i] == looped[j]:
            i, j = i + 1, j + 1
            continue
        resume = lost_cycles(played, looped[j - i:], i, cycle) if cycle else None
        if resume is None:
            fail("captured byte %d differs from the tone" % (start + i))
        print("note: the recording lost cycles at byte %d: the server's, not ours" % (start + i))
        i, j = resume[0], resume[1] + (j - i)
    print("tone: %d bytes match the block from its byte %d" % (len(played), offset))


def main():
    program, sound_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", SDL_AUDIODRIVER="pulseaudio")
    app = subprocess.Popen([program], cwd=sound_dir, env=env)
    try:
        menu = window_origin(env, "MENU")
        click(env, menu, 8, 8, 89, 25)  # 周波数出力
        generator = window_origin(env, "Form3")
        recorder = Recorder()
        # The greeting must be over: the tone is checked on the sink, where both would mix.
        quiet = SECOND_STEREO // 2
        wait_for("the greeting to end",
                 lambda: len(recorder.data) > quiet and all(b == 128 for b in recorder.data[-quiet:]))
        before_play = len(recorder.data)
        click(env, generator, 120, 8, 49, 25)  # play
        window_origin(env, "WaveIn1")
        tone_bytes = lambda: len(recorder.data) - before_play - sounding_from(recorder.data[before_play:])
        wait_for("three seconds of tone", lambda: tone_bytes() > 3 * SECOND_STEREO)
        before_stop = len(recorder.data)
        stopped_at = click(env, generator, 176, 8, 49, 25)  # stop
        wait_for("a second after the stop", lambda: len(recorder.data) > before_stop + 2 * SECOND_STEREO)
        captured = recorder.stop()
        check_tone(captured[before_play:before_stop], expected_loop())
        heard = sound_after(captured, recorder.playing_at(stopped_at))
        print("stop: %d bytes heard after it, then silence" % heard)
        if heard > STOP_HEARD_WITHIN_BYTES:
            fail("still sounding %d ms after the stop button" % (heard * 1000 // SECOND_STEREO))

        click(env, menu, 448, 8, 73, 25)  # 終了
        code = app.wait(timeout=TIMEOUT)
        if code != 0:
            fail("the program ended with status %d" % code)
        print("exit: status 0")
    finally:
        if app.poll() is None:
            app.send_signal(signal.SIGKILL)
            app.wait()
        xvfb.terminate()
        xvfb.wait()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
