"""GNOME's and KDE's Wayland compositors, mutter and KWin, nested in an Xvfb of their own with a
session bus, at a scale and on one or two screens, and on GNOME its settings daemon's X
settings; all as an ordinary user, with no namespace and no privilege. XWayland's display is a
number that no other test's X server counts to (x_display_lock.py).

On two screens under mutter, the left one lies 400 px lower and the right one is the primary: a
window's designed corner then lies on no screen. KWin lays out its two side by side, the first
the primary; nothing but KDE's own display settings moves them."""

import contextlib
import os
import re
import shutil
import signal
import subprocess
import textwrap

from Xlib import X, display as xdisplay

import desktop_session as desktop
import program_session as session
from x_display_lock import HeldDisplay, unusable_sockets_dir

SOCKET = "tonegen-desktop"
# One screen's size in device pixels, below scale 2 (whole in logical pixels at 1.25 and 1.5 too);
# larger at 2, for the generator at twice its size.
SCREEN_AT_SCALE_1 = (1500, 1050)
SCREEN_AT_SCALE_2 = (2000, 1400)
# Two screens, side by side.
EACH_OF_TWO = (1024, 768)
LEFT_SCREEN_LOWER = 400
SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests
QUIT_WAIT = 10.0  # seconds a compositor is given to end by itself


def skip(reason):
    print("SKIPPED: " + reason)
    raise SystemExit(SKIP)


class Layout:
    """Where the screens lie in the compositor's output and in the desktop's own coordinates,
    (x, y, width, height) each, and which is the primary."""

    def __init__(self, compositor, scale, screens):
        self.scale, self.count = scale, screens
        width, height = EACH_OF_TWO
        if screens == 1:
            size = SCREEN_AT_SCALE_1 if scale < 2 else SCREEN_AT_SCALE_2
            self.screens, self.primary = [(0, 0, *size)], 0
        elif compositor == "mutter":
            self.screens, self.primary = [(0, LEFT_SCREEN_LOWER, width, height), (width, 0, width, height)], 1
        else:
            self.screens, self.primary = [(0, 0, width, height), (width, 0, width, height)], 0

    def bounds(self):
        right = max(x + w for x, _, w, _ in self.screens)
        bottom = max(y + h for _, y, _, h in self.screens)
        return right, bottom


def start_bus(env, home):
    address = "unix:path=" + os.path.join(home, "bus")
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--address=" + address], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop.settle("the session bus", lambda: os.path.exists(os.path.join(home, "bus")), bool, pause=0.05)
    return bus, address


def mutter_monitors(layout):
    """monitors.xml, as GNOME's display settings write it: each dummy screen at its place."""
    logical = []
    for index, (x, y, width, height) in enumerate(layout.screens):
        primary = "<primary>yes</primary>" if index == layout.primary else ""
        logical.append(textwrap.dedent("""\
            <logicalmonitor><x>%d</x><y>%d</y><scale>%d</scale>%s
              <monitor><monitorspec><connector>LVDS%d</connector><vendor>MetaProducts Inc.</vendor>
                <product>MetaMonitor</product><serial>0xC0FFEE-%d</serial></monitorspec>
                <mode><width>%d</width><height>%d</height><rate>60</rate></mode></monitor>
            </logicalmonitor>""") % (x, y, layout.scale, primary, index + 1, index + 1, width, height))
    return '<monitors version="2"><configuration>%s</configuration></monitors>\n' % "".join(logical)


def mutter_command(env, home, layout):
    width, height = layout.screens[0][2:]
    env = dict(env, MUTTER_DEBUG_DUMMY_MODE_SPECS="%dx%d" % (width, height),
               MUTTER_DEBUG_NUM_DUMMY_MONITORS=str(layout.count),
               MUTTER_DEBUG_DUMMY_MONITOR_SCALES=",".join([str(layout.scale)] * layout.count),
               # mutter then looks for XWayland's display from 1024 up, where no Xvfb goes.
               RUNNING_UNDER_GDM="1")
    config = os.path.join(env["XDG_CONFIG_HOME"], "monitors.xml")
    os.makedirs(os.path.dirname(config), exist_ok=True)
    with open(config, "w") as monitors:
        monitors.write(mutter_monitors(layout))
    return ["mutter", "--nested", "--wayland", "--wayland-display=" + SOCKET], env, None


def kwin_command(env, home, layout):
    # A copy without the file capability that Debian gives the binary, which a container may
    # not grant; XWayland's display held here and its sockets handed over.
    kwin = os.path.join(home, "kwin_wayland")
    shutil.copy("/usr/bin/kwin_wayland", kwin)
    held = HeldDisplay()
    # KWin takes the output's size in logical pixels.
    width, height = (round(size / layout.scale) for size in layout.screens[0][2:])
    command = [kwin, "--x11-display", env["DISPLAY"], "--width", str(width), "--height", str(height),
               "--output-count", str(layout.count), "--scale", str(layout.scale), "--socket", SOCKET,
               "--xwayland", "--xwayland-display", held.name]
    for fd in held.fds():
        command += ["--xwayland-fd", str(fd)]
    return command, env, held


def place_outputs(name, layout):
    """KWin's outputs, an X window each and all at the corner, put where the layout has them. They
    are the only windows on the Xvfb, made in the outputs' order."""
    x = xdisplay.Display(name)
    root = x.screen().root

    def outputs():
        found = [w for w in root.query_tree().children if w.get_attributes().map_state == X.IsViewable]
        return sorted(found, key=lambda window: window.id) if len(found) == layout.count else None

    for window, (left, top, _, _) in zip(desktop.settle("KWin's output windows", outputs, bool), layout.screens):
        window.configure(x=left, y=top)
    x.sync()
    x.close()


class Compositor:
    """The compositor running, its XWayland's display, and what must go with it."""

    def __init__(self, name, env, home, layout):
        reason = unusable_sockets_dir()
        if reason:
            skip("XWayland cannot listen here: " + reason)
        self.name, self.home = name, home
        self.log_path = os.path.join(home, name + ".log")
        make = mutter_command if name == "mutter" else kwin_command
        command, env, self.held = make(env, home, layout)
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT,
                                            start_new_session=True,
                                            pass_fds=self.held.fds() if self.held else ())
        self.x_display = desktop.settle(name + " and XWayland to start", self.told_display, bool)
        desktop.settle(name + "'s Wayland socket", lambda: os.path.exists(os.path.join(home, SOCKET)), bool)
        if name == "kwin" and layout.count > 1:
            place_outputs(env["DISPLAY"], layout)

    def log(self):
        with open(self.log_path, errors="replace") as words:
            return words.read()

    def told_display(self):
        if self.process.poll() is not None:
            session.fail("%s ended with status %d before it started: %s" % (self.name, self.process.returncode,
                                                                            self.log()))
        if self.held:
            return self.held.name
        found = re.search(r"Using public X11 display (:\d+)", self.log())
        return found.group(1) if found else None

    def authority(self):
        found = [os.path.join(self.home, f) for f in os.listdir(self.home) if f.startswith(".mutter-Xwaylandauth.")]
        return found[0] if found else None

    def close(self):
        # The compositor first and alone, so that it ends XWayland and removes the lock files it
        # made; told at once that XWayland has gone, mutter would leave them behind. Whatever
        # it leaves running goes with its process group.
        self.process.terminate()
        try:
            self.process.wait(timeout=QUIT_WAIT)
        except subprocess.TimeoutExpired:
            pass
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        self.process.wait()
        if self.held:
            self.held.close()


def start_x_settings(env):
    """GNOME's settings daemon's X settings, as GNOME's session starts it: the XSETTINGS Qt's
    GTK3 theme reads, and Xft.dpi from the monitors' scale."""
    daemon = subprocess.Popen(["/usr/libexec/gsd-xsettings"], env=dict(env, GDK_BACKEND="x11"),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    x_env = dict(env)

    def dpi_set():
        if daemon.poll() is not None:
            session.fail("gsd-xsettings ended with status %d" % daemon.returncode)
        return re.search(r"Xft\.dpi:\s*(\d+)", subprocess.run(["xrdb", "-query"], env=x_env, capture_output=True,
                                                              text=True, timeout=30).stdout)

    found = desktop.settle("gsd-xsettings to set Xft.dpi", dpi_set, bool)
    print("gsd-xsettings: Xft.dpi %s" % found.group(1))
    return daemon


@contextlib.contextmanager
def desktop_session(name, layout):
    """(screen's X display, the program's environment): the compositor's output in an Xvfb, and
    the environment a program of the desktop's session gets."""
    width, height = layout.bounds()
    with desktop.private_display("%dx%dx24" % (width, height), prefix="desktop-") as (home, display_name):
        # A home, runtime folder and session bus of the session's own, so that nothing of the
        # machine's user, nor of a session started beside it, reaches the compositor.
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
        env.update(DISPLAY=display_name, HOME=home, XDG_RUNTIME_DIR=home, XDG_CONFIG_HOME=home + "/config",
                   XDG_CACHE_HOME=home + "/cache", XDG_DATA_HOME=home + "/data", XDG_STATE_HOME=home + "/state",
                   GSETTINGS_BACKEND="memory")
        bus = compositor = settings = None
        card = session.PacedCard(home).__enter__()
        try:
            bus, address = start_bus(env, home)
            env["DBUS_SESSION_BUS_ADDRESS"] = address
            compositor = Compositor(name, env, home, layout)
            # As the desktop's session starts its programs: both displays there, no platform asked for.
            app_env = dict(env, DISPLAY=compositor.x_display, WAYLAND_DISPLAY=SOCKET, XDG_SESSION_TYPE="wayland",
                           XDG_CURRENT_DESKTOP="GNOME" if name == "mutter" else "KDE", ALSA_CONFIG_PATH=card.config,
                           PULSE_SERVER="unix:" + home + "/no-server")
            if compositor.authority():
                app_env["XAUTHORITY"] = compositor.authority()
            if name == "mutter":
                settings = start_x_settings(app_env)
            yield display_name, app_env, home
        finally:
            desktop.end_group(settings)
            if compositor is not None:
                compositor.close()
            if bus is not None:
                bus.terminate()
                bus.wait()
            card.__exit__()
