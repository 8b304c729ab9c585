"""An Xvfb of the benchmarks' own, watched through one X connection: windows as they are
created, mapped and drawn (DAMAGE), and clicks sent with XTEST. Nothing is polled through
other processes, so the watching costs the program under test next to nothing.

Needs Debian's python3-xlib (hence /usr/bin/python3 in the scripts that use it)."""

import hashlib
import os
import select
import subprocess
import time

from Xlib import X, display as xdisplay
from Xlib.ext import damage, xtest

TIMEOUT = 30.0


class Failure(Exception):
    pass


def start_xvfb():
    """An Xvfb on a free display: (process, ":N")."""
    read_end, write_end = os.pipe()
    # Never reset, as the tests' X servers (tests/support/program_session.py says why).
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        raise Failure("Xvfb did not start")
    return xvfb, ":" + number


class Window:
    def __init__(self, xwindow, damage_id):
        self.xwindow = xwindow
        self.damage = damage_id
        self.mapped_at = None
        self.paints = []  # (time, digest of the window's image then)


class Screen:
    """Every top-level window from its creation: when it was mapped, and each time it was
    drawn, with what it showed."""

    def __init__(self, display_name):
        self.display = xdisplay.Display(display_name)
        # Asynchronous errors are of windows gone between an event and the answer to it.
        self.display.set_error_handler(lambda error, request: None)
        if not self.display.has_extension("DAMAGE"):
            raise Failure("the X server has no DAMAGE extension")
        self.display.damage_query_version()
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.damage_event = self.display.extension_event.DamageNotify
        self.net_wm_name = self.display.intern_atom("_NET_WM_NAME")
        self.windows = {}
        self.display.sync()

    def close(self):
        self.display.close()

    def forget(self):
        """Drops what is known of windows from earlier runs."""
        self.pump(0)
        self.windows.clear()

    def title(self, window):
        try:
            name = window.xwindow.get_full_property(self.net_wm_name, X.AnyPropertyType)
            if name is not None:
                value = name.value
                return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
            wm_name = window.xwindow.get_wm_name()
            return wm_name.decode("latin-1") if isinstance(wm_name, bytes) else wm_name
        except Exception:  # the window went meanwhile
            return None

    def snapshot(self, window):
        try:
            geometry = window.xwindow.get_geometry()
            image = window.xwindow.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
        except Exception:
            return None
        return hashlib.blake2b(image.data, digest_size=16).digest()

    def _handle(self, event, now):
        if event.type == X.CreateNotify and event.parent == self.root:
            xwindow = self.display.create_resource_object("window", event.window.id)
            # Watched from its creation, so that no paint can come before the watching.
            damage_id = xwindow.damage_create(damage.DamageReportNonEmpty)
            self.windows[event.window.id] = Window(xwindow, damage_id)
        elif event.type == X.MapNotify and event.window.id in self.windows:
            self.windows[event.window.id].mapped_at = now
        elif event.type == X.DestroyNotify:
            self.windows.pop(event.window.id, None)
        elif event.type == self.damage_event:
            window = self.windows.get(event.drawable.id)
            if window is not None:
                self.display.damage_subtract(window.damage)
                if window.mapped_at is not None:
                    window.paints.append((now, self.snapshot(window)))

    def pump(self, wait):
        """Handles every event that comes within `wait` seconds; returns once one has come."""
        if self.display.pending_events() == 0:
            ready, _, _ = select.select([self.display.fileno()], [], [], wait)
            if not ready:
                return
        now = time.monotonic()
        while self.display.pending_events():
            self._handle(self.display.next_event(), now)

    def mapped(self, title):
        for window in self.windows.values():
            if window.mapped_at is not None and self.title(window) == title:
                return window
        return None

    def wait_mapped(self, title, timeout=TIMEOUT, alive=lambda: True):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            window = self.mapped(title)
            if window is not None:
                return window
            if not alive():
                raise Failure("the program ended before its window " + title + " was shown")
            self.pump(0.05)
        raise Failure("timed out waiting for the window " + title)

    def wait_painted(self, window, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while not window.paints and time.monotonic() < deadline:
            self.pump(0.05)
        if not window.paints:
            raise Failure("timed out waiting for the window to be drawn")

    def settle(self, window, quiet, timeout=TIMEOUT):
        """Waits until the window has not been drawn for `quiet` seconds: what it shows then."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            last = window.paints[-1][0] if window.paints else window.mapped_at
            if time.monotonic() - last >= quiet:
                return self.snapshot(window)
            self.pump(0.02)
        raise Failure("the window never stopped being drawn")

    def origin(self, window):
        geometry = window.xwindow.get_geometry()
        where = window.xwindow.translate_coords(self.root, 0, 0)
        return geometry, (-where.x, -where.y)

    def click(self, window, left, top, width, height):
        """Clicks the middle of a rectangle of the window; returns when the server has taken the
        button's release, the moment a Qt button acts on."""
        _, (x, y) = self.origin(window)
        xtest.fake_input(self.display, X.MotionNotify, x=x + left + width // 2, y=y + top + height // 2)
        xtest.fake_input(self.display, X.ButtonPress, 1)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()
        return time.monotonic()
