#!/usr/bin/python3
"""The window's longest wait per fault: the program runs through ▶, five arrow restarts, TEST
and ❚❚ while its generator window is pinged as a window manager does (_NET_WM_PING), on each
of: a healthy PulseAudio and PipeWire; a PipeWire whose WirePlumber was ended; a PipeWire whose
daemon is stopped (SIGSTOP) under a live pipewire-pulse; a stopped PulseAudio; and a refused
connection, where the program falls back to the card through alsa-lib (a private file pcm
into a FIFO read at the stream's rate, as first_sound_bench.py --alsa does). Each server is started
for its run alone, and the fault brought about after the generator window is up, before ▶.
Also the program's streams left on the server 1 s after ❚❚; a stopped server is let go on
then, and listed a second later, so that it can answer and the program can take its streams away.

Usage: window_wait_bench.py PROGRAM SOUND_DIR [--faults NAME,...]"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "app"))
sys.path.insert(0, os.path.join(root, "bench"))
from listeners import alsa_listener  # noqa: E402
from generator_run import run_generator  # noqa: E402

SERVERS = {"pulse": os.path.join(root, "tests", "support", "pulse-server"),
           "pipewire": os.path.join(root, "tests", "support", "pipewire-server")}


# name: (server, its script's command that brings the fault about, and the one that undoes it)
FAULTS = {
    "healthy PulseAudio": ("pulse", None, None),
    "healthy PipeWire": ("pipewire", None, None),
    "PipeWire without WirePlumber": ("pipewire", "end-session-manager", None),
    "PipeWire daemon stopped": ("pipewire", "freeze-daemon", "thaw-daemon"),
    "PulseAudio stopped": ("pulse", "pause", "resume"),
    "refused (the card through alsa-lib)": (None, None, None),
}


def run_fault(name, program, sound_dir, scratch):
    server, fault, undo = FAULTS[name]
    runtime = os.path.join(scratch, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    listener = None
    folder = os.path.join(scratch, "server")
    command = lambda what: subprocess.run([SERVERS[server], what, folder], check=True)
    if server:
        command("start")
        env["PULSE_SERVER"] = "unix:" + os.path.join(folder, "runtime", "pulse", "native")
    else:
        listener = alsa_listener(scratch, env)
        listener.start()

    def let_go():
        # The second after ❚❚ the program would have had to take its streams away.
        if undo:
            command(undo)
            time.sleep(1.0)

    try:
        return run_generator(program, sound_dir, env, before_play=lambda: fault and command(fault),
                             before_listing=let_go)
    finally:
        if listener:
            listener.stop()
        if server:
            if undo:
                command(undo)
            command("stop")


def report(name, run):
    phases = dict(run.phases)
    arrows = max(wait for phase, wait in run.phases if phase.startswith("arrow"))
    left = "not listed" if run.streams_left is None else str(len(run.streams_left))
    print("%-30s longest wait %5.0f ms (▶ %.0f, arrows %.0f, TEST %.0f, ❚❚ %.0f); boxes %d; streams left %s" % (
        name, run.longest_wait * 1000, phases["play"] * 1000, arrows * 1000, phases["TEST"] * 1000,
        phases["stop"] * 1000, run.boxes, left))
    for line in sorted(set(run.reasons)):
        print("    " + line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("sound_dir")
    parser.add_argument("--faults", default=",".join(FAULTS), help="comma-separated, of: " + ", ".join(FAULTS))
    args = parser.parse_args()
    print("The window's longest wait through ▶, 5 arrow restarts, TEST and ❚❚, pinged every 100 ms:")
    for name in args.faults.split(","):
        scratch = tempfile.mkdtemp(prefix="tonegen-window-wait.")
        try:
            report(name, run_fault(name, os.path.abspath(args.program), args.sound_dir, scratch))
        except SystemExit:  # the run's own failure, told on standard error
            print("%-30s the run failed" % name)
        finally:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
