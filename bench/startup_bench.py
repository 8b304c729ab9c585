#!/usr/bin/python3
"""Start-up against a bare Qt window: from exec until the MENU window is mapped and drawn as it
stays, for the program and the bare window in turn, under one Xvfb; then each one's memory and
shared objects at rest.

Usage: startup_bench.py PROGRAM BARE_WINDOW SOUND_DIR [--runs N] [--rest-seconds S]
PROGRAM may be any build of the program, an old one too: only the X server is watched.
Both are started in SOUND_DIR. Run it with PULSE_SERVER pointing at a server, as at a desktop."""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402

QUIET_SECONDS = 0.4  # undrawn this long, the window is taken to show what it will keep


def start(path, sound_dir, env):
    began = time.monotonic()
    process = subprocess.Popen([path], cwd=sound_dir, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return process, began


def stop(process, screen):
    process.send_signal(signal.SIGKILL)
    process.wait()
    screen.forget()


def time_start(path, sound_dir, env, screen):
    """Seconds from exec until MENU is mapped and drawn as it stays, and until it was mapped;
    and whether the first drawing was already the lasting one."""
    screen.forget()
    process, began = start(path, sound_dir, env)
    try:
        window = screen.wait_mapped("MENU", alive=lambda: process.poll() is None)
        screen.wait_painted(window)
        final = screen.settle(window, QUIET_SECONDS)
        drawn = next((t for t, digest in window.paints if digest == final), window.paints[-1][0])
        return drawn - began, window.mapped_at - began, window.paints[0][1] == final
    finally:
        stop(process, screen)


def shared_objects(pid):
    paths = set()
    with open("/proc/%d/maps" % pid) as maps:
        for line in maps:
            fields = line.split(None, 5)
            if len(fields) == 6 and re.search(r"\.so(\.|$)", fields[5].strip()):
                paths.add(fields[5].strip())
    return len(paths)


def memory_at_rest(path, sound_dir, env, screen, rest_seconds):
    """(VmRSS kB, PSS kB, mapped shared objects) a while after the window is up."""
    screen.forget()
    process, _ = start(path, sound_dir, env)
    try:
        screen.wait_mapped("MENU", alive=lambda: process.poll() is None)
        time.sleep(rest_seconds)
        status = open("/proc/%d/status" % process.pid).read()
        rss = int(re.search(r"^VmRSS:\s+(\d+) kB", status, re.M).group(1))
        rollup = open("/proc/%d/smaps_rollup" % process.pid).read()
        pss = int(re.search(r"^Pss:\s+(\d+) kB", rollup, re.M).group(1))
        return rss, pss, shared_objects(process.pid)
    finally:
        stop(process, screen)


def ldd_lines(path):
    listing = subprocess.run(["ldd", path], capture_output=True, text=True).stdout
    return len([line for line in listing.splitlines() if line.strip()])


def ms(seconds):
    return "%.0f" % (seconds * 1000)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("bare")
    parser.add_argument("sound_dir")
    parser.add_argument("--runs", type=int, default=15, help="starts of each (default 15)")
    parser.add_argument("--rest-seconds", type=float, default=3.0, help="wait before the memory is read")
    parser.add_argument("--rest-runs", type=int, default=3, help="starts of each for the memory figures")
    args = parser.parse_args()
    program, bare = os.path.abspath(args.program), os.path.abspath(args.bare)

    xvfb, display = xsession.start_xvfb()
    runtime = tempfile.mkdtemp(prefix="tonegen-startup.")  # as a desktop session has, mode 0700
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
    screen = xsession.Screen(display)
    try:
        # Unmeasured: fills the page cache and fontconfig's caches for both.
        for path in (program, bare):
            time_start(path, args.sound_dir, env, screen)
        times = {program: [], bare: []}
        mapped = {program: [], bare: []}
        lasting_first = {program: 0, bare: 0}
        ratios = []
        for _ in range(args.runs):
            pair = {}
            for path in (program, bare):
                seconds, mapped_after, first_is_lasting = time_start(path, args.sound_dir, env, screen)
                times[path].append(seconds)
                mapped[path].append(mapped_after)
                lasting_first[path] += first_is_lasting
                pair[path] = seconds
            ratios.append(pair[program] / pair[bare])
        rest = {path: [memory_at_rest(path, args.sound_dir, env, screen, args.rest_seconds)
                       for _ in range(args.rest_runs)] for path in (program, bare)}
    finally:
        screen.close()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(runtime, ignore_errors=True)

    print("start-up, exec to MENU mapped and drawn, %d starts each, alternating:" % args.runs)
    for label, path in (("program", program), ("bare   ", bare)):
        t = times[path]
        print("  %s  median %s ms [%s-%s], mapped at %s ms  (first drawing the lasting one in %d of %d)"
              % (label, ms(statistics.median(t)), ms(min(t)), ms(max(t)), ms(statistics.median(mapped[path])),
                 lasting_first[path], args.runs))
    print("  program / bare, median of the per-pair ratios: %.2fx [%.2f-%.2f]"
          % (statistics.median(ratios), min(ratios), max(ratios)))
    print("at rest, %.0f s after the window is mapped (median of %d starts):" % (args.rest_seconds, args.rest_runs))
    figures = {}
    for label, path in (("program", program), ("bare   ", bare)):
        rss = statistics.median(r[0] for r in rest[path])
        pss = statistics.median(r[1] for r in rest[path])
        objects = statistics.median(r[2] for r in rest[path])
        figures[path] = (rss, pss, objects)
        print("  %s  VmRSS %.1f MiB  PSS %.1f MiB  shared objects mapped %d  ldd lines %d"
              % (label, rss / 1024, pss / 1024, objects, ldd_lines(path)))
    print("  program / bare: VmRSS %.2fx  PSS %.2fx"
          % (figures[program][0] / figures[bare][0], figures[program][1] / figures[bare][1]))


if __name__ == "__main__":
    try:
        main()
    except xsession.Failure as failure:
        print("startup_bench: " + str(failure), file=sys.stderr)
        sys.exit(1)
