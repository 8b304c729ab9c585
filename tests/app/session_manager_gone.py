#!/usr/bin/python3
"""A PipeWire whose session manager has gone: pipewire-pulse still takes clients but links no
stream. Through ▶, five arrow restarts, TEST and ❚❚ the generator window keeps answering
window-manager pings; the failure reaches the user as the "Output Error" box or a reason line on
standard error; and soon after ❚❚ no stream of the program is left on the server (how soon is
the window-wait benchmark's to tell).

Usage: session_manager_gone.py PROGRAM SOUND_DIR   (with PULSE_SERVER, TONEGEN_TEST_SERVER_SCRIPT
and TONEGEN_TEST_SERVER_DIR naming a PipeWire test server of this test's own: WirePlumber is not
started again)"""

import os
import shutil
import subprocess
import sys
import tempfile

from generator_run import run_generator

# Far above any wait of a window that never waits on the server, far below the 5 s of one
# that does.
LONGEST_WAIT = 2.0
# The program's streams are to go within a second of ❚❚ (the window-wait benchmark tells how
# soon); on a busy machine the server may take longer to show it.
STREAMS_GONE_WITHIN = 10.0


def end_session_manager():
    subprocess.run([os.environ["TONEGEN_TEST_SERVER_SCRIPT"], "end-session-manager",
                    os.environ["TONEGEN_TEST_SERVER_DIR"]], check=True)


def main():
    program, sound_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    runtime = tempfile.mkdtemp(prefix="tonegen-runtime.")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    try:
        run = run_generator(program, sound_dir, env, before_play=end_session_manager,
                            streams_bound=STREAMS_GONE_WITHIN)
    finally:
        # The program and its libraries may leave their own files there.
        shutil.rmtree(runtime, ignore_errors=True)
    for name, wait in run.phases:
        print("%s: the window's longest wait %.0f ms" % (name, wait * 1000))
    print("longest wait throughout: %.0f ms" % (run.longest_wait * 1000))
    print("boxes answered: %d; reason lines: %s" % (run.boxes, run.reasons or "none"))
    if run.errors.strip():
        print("the program's standard error:\n" + run.errors.strip())
    failures = []
    if run.longest_wait > LONGEST_WAIT:
        failures.append("the window did not answer a ping for %.1f s" % run.longest_wait)
    if not run.boxes and not run.reasons:
        failures.append("neither the box \"Output Error\" nor a reason on standard error")
    left = "not listed" if run.streams_left is None else len(run.streams_left)
    print("streams of the program 1 s after the stop: %s" % left)
    if run.streams_gone is None:
        failures.append("streams of the program still on the server %.0f s after the stop" % STREAMS_GONE_WITHIN)
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    if failures:
        sys.exit(1)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
