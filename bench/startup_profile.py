#!/usr/bin/python3
"""Where start-up goes: runs a program under valgrind's callgrind in an Xvfb of its own, dumps
the profile the moment its MENU window is first drawn, then ends it. Instruction counts, so the
figures hold on a busy machine too.

Usage: startup_profile.py PROGRAM SOUND_DIR OUT_FILE [callgrind options...]
Read the result with callgrind_annotate --inclusive=yes OUT_FILE. The dump is asked for once the
frame is seen, so a little of what follows may be in it; --dump-before=FUNCTION cuts exactly. Run it with PULSE_SERVER
pointing at a server, as at a desktop."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    program, sound_dir, out = os.path.abspath(sys.argv[1]), sys.argv[2], os.path.abspath(sys.argv[3])
    xvfb, display = xsession.start_xvfb()
    runtime = tempfile.mkdtemp(prefix="tonegen-profile.")
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
    screen = xsession.Screen(display)
    # The dump is written by request, so the name must not carry a part number.
    command = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out + ".%p"] + sys.argv[4:] + [program]
    process = subprocess.Popen(command, cwd=sound_dir, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = screen.wait_mapped("MENU", timeout=300, alive=lambda: process.poll() is None)
        screen.wait_painted(window, timeout=300)
        subprocess.run(["callgrind_control", "--dump=first-frame", str(process.pid)],
                       stdout=subprocess.DEVNULL, check=True)
    finally:
        process.send_signal(signal.SIGKILL)
        process.wait()
        screen.close()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(runtime, ignore_errors=True)
    dumps = sorted(name for name in os.listdir(os.path.dirname(out))
                   if name.startswith(os.path.basename(out) + ".%d." % process.pid))
    if not dumps:
        raise xsession.Failure("callgrind wrote no dump")
    # The first: the frame's own, or one asked for earlier with --dump-before=FUNCTION.
    os.replace(os.path.join(os.path.dirname(out), dumps[0]), out)
    for name in dumps[1:]:
        os.remove(os.path.join(os.path.dirname(out), name))
    for name in os.listdir(os.path.dirname(out)):
        if name == os.path.basename(out) + ".%d" % process.pid:
            os.remove(os.path.join(os.path.dirname(out), name))
    print(out)


if __name__ == "__main__":
    try:
        main()
    except xsession.Failure as failure:
        print("startup_profile: " + str(failure), file=sys.stderr)
        sys.exit(1)
