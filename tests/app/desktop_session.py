"""What the tests of the program under a desktop's own window manager or compositor share: an
Xvfb and a home of their own, waiting for what they start, and ending it."""

import contextlib
import os
import shutil
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import program_session as session  # noqa: E402


def settle(what, probe, good, pause=0.1, timeout=60.0):
    """Waits until probe() gives a value good() accepts; fails showing the last value otherwise."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if good(value):
            return value
        if time.monotonic() > deadline:
            session.fail("%s: still %r" % (what, value))
        time.sleep(pause)


@contextlib.contextmanager
def private_display(screen, prefix=None):
    """(home, display): a folder only this user reads, and an Xvfb of `screen` ("WxHxD"); the
    Xvfb ended and the folder removed on the way out."""
    home = tempfile.mkdtemp(prefix=prefix)
    os.chmod(home, 0o700)
    try:
        xvfb, display = session.start_xvfb(screen)
        try:
            yield home, display
        finally:
            xvfb.terminate()
            xvfb.wait()
    finally:
        shutil.rmtree(home, ignore_errors=True)


def kill(app):
    """The program killed if it still runs."""
    if app is not None and app.poll() is None:
        app.send_signal(signal.SIGKILL)
        app.wait()


def end_group(process):
    """A process started in a session of its own ended with all it started."""
    if process is not None:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait()
