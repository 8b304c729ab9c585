#!/usr/bin/env python3
"""Starts the real program under a real window manager on Xvfb, at one of Qt's scale factors, and
checks what the window manager made of its windows: each where it was designed and of its fixed
designed size, never to be resized or maximised; MODE a dialog that is no transient of the
generator window; and a minimised window brought back, raised and active, by the button that
opens it.

Usage: window_managers.py PROGRAM SOUND_DIR WM SCALE   (WM: openbox, openbox-tall or xfwm4, the
second openbox with a title bar far taller than the design's 30 pixels; SCALE: a whole number for
QT_SCALE_FACTOR). Needs no sound server: the program plays into SDL's dummy driver."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

import desktop_session as desktop
import end_to_end as session
from desktop_session import settle

# The design at scale 1: where each window's frame starts, and the size of its content, whatever
# the frame's.
WINDOWS = {
    "MENU": {"position": (5, 3), "client": (538, 37)},
    "Form3": {"position": (191, 79), "client": (419, 418)},
    "MODE": {"position": (202, 135), "client": (236, 93)},
}
# Buttons, in their window's client area at scale 1.
FREQUENCY_OUTPUT = ("MENU", (8, 8, 89, 25))
QUIT = ("MENU", (448, 8, 73, 25))
MODE_BUTTON = ("Form3", (8, 16, 81, 17))

# openbox leaves every dialog its minimise button, whatever the hints ask (it lets hints take
# away no button); xfwm4 follows the hints.
DIALOG_KEEPS_MINIMISE = {"openbox": True, "openbox-tall": True, "xfwm4": False}
# openbox-tall: its own settings with the title in this size, and the title bar it must give.
TALL_TITLE_POINTS = 24
TALL_TITLE_BAR = 40  # pixels at scale 1, against the design's 30
NEVER_ALLOWED = ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT")
# Room for the windows at scale 2.
SCREEN = "2048x1536x24"
TIMEOUT = 60.0


def fail(message):
    session.fail(message)


def run(env, *command):
    return subprocess.run(command, env=env, capture_output=True, text=True, timeout=TIMEOUT).stdout


class Display:
    def __init__(self, env):
        self.env = env

    def window(self, title):
        ids = run(self.env, "xdotool", "search", "--onlyvisible", "--name", "^%s$" % title).split()
        return int(ids[0]) if ids else None

    def prop(self, window, name):
        return run(self.env, "xprop", "-id", str(window), name)

    def client(self, window):
        """The client area's place on the screen and its size."""
        info = run(self.env, "xwininfo", "-id", str(window))
        value = lambda label: int(re.search(label + r":\s+(-?\d+)", info).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"))

    def frame_extents(self, window):
        found = re.search(r"= (\d+), (\d+), (\d+), (\d+)", self.prop(window, "_NET_FRAME_EXTENTS"))
        return tuple(int(n) for n in found.groups()) if found else None

    def size_hints(self, window):
        hints = self.prop(window, "WM_NORMAL_HINTS")
        sizes = {}
        for bound in ("minimum", "maximum"):
            found = re.search(r"program specified %s size: (\d+) by (\d+)" % bound, hints)
            sizes[bound] = (int(found.group(1)), int(found.group(2))) if found else None
        return sizes

    def state(self, window):
        found = re.search(r"window state: (\w+)", self.prop(window, "WM_STATE"))
        return found.group(1) if found else None

    def active(self):
        found = re.search(r"window id # (0x[0-9a-f]+)", run(self.env, "xprop", "-root", "_NET_ACTIVE_WINDOW"))
        return int(found.group(1), 16) if found else None

    def stacking(self):
        listed = run(self.env, "xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", listed)]

    def minimise(self, window):
        run(self.env, "xdotool", "windowminimize", str(window))


def tall_title_settings(home):
    """openbox's own settings, the windows' titles written large, in the manager's home."""
    with open("/etc/xdg/openbox/rc.xml") as stock:
        settings = stock.read()
    for place in ("ActiveWindow", "InactiveWindow"):
        settings, found = re.subn(r'(<font place="%s">\s*<name>[^<]*</name>\s*<size>)\d+' % place,
                                  r"\g<1>%d" % TALL_TITLE_POINTS, settings)
        if found != 1:
            fail("no %s font in openbox's stock settings" % place)
    os.makedirs(os.path.join(home, "config", "openbox"))
    with open(os.path.join(home, "config", "openbox", "rc.xml"), "w") as own:
        own.write(settings)


def start_window_manager(name, env):
    if name in ("openbox", "openbox-tall"):
        command = ["openbox", "--sm-disable"]
    elif name == "xfwm4":
        # xfwm4 reads its settings from xfconfd, over a session bus of its own.
        command = ["dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"]
    else:
        fail("unknown window manager " + name)
    # A home of its own, so managers started side by side share no settings, caches or locks;
    # and its own words kept, to say why should it not come up.
    home = tempfile.mkdtemp(prefix="window-manager-")
    own = dict(env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_STATE_HOME=os.path.join(home, "state"))
    if name == "openbox-tall":
        tall_title_settings(home)
    log = tempfile.TemporaryFile()
    manager = subprocess.Popen(command, env=own, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    manager.home = home

    def started(answer):
        if manager.poll() is not None:
            log.seek(0)
            fail("%s ended with status %d before it started: %s"
                 % (name, manager.returncode, log.read().decode(errors="replace")))
        return "window id" in answer

    settle("the window manager to start", lambda: run(env, "xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), started)
    return manager


def click(display, button, scale):
    title, (left, top, width, height) = button
    x, y, _, _ = display.client(display.window(title))
    run(display.env, "xdotool", "mousemove", "--sync", str(x + (left + width // 2) * scale),
        str(y + (top + height // 2) * scale))
    run(display.env, "xdotool", "click", "1")


def check_geometry(display, title, scale):
    """The window where it was designed, of its designed size, fixed: minimum and maximum equal."""
    design = WINDOWS[title]
    window = display.window(title)
    # Qt keeps sizes in unscaled pixels and rounds each edge of the frame to them: at a scale
    # above 1 a frame's place may be off by up to half a scale a side.
    slack = 0 if scale == 1 else scale

    def probe():
        x, y, width, height = display.client(window)
        extents = display.frame_extents(window)
        if extents is None:
            return None
        left, right, top, bottom = extents
        hints = display.size_hints(window)
        return {"frame at": (x - left, y - top), "client": (width, height),
                "outer": (width + left + right, height + top + bottom),
                "minimum": hints["minimum"], "maximum": hints["maximum"]}

    def near(found, wanted):
        return all(abs(f - w * scale) <= slack for f, w in zip(found, wanted))

    def good(got):
        if got is None or got["minimum"] != got["client"] or got["maximum"] != got["client"]:
            return False
        if got["client"] != tuple(n * scale for n in design["client"]):
            return False
        return near(got["frame at"], design["position"])

    got = settle(title + " at its designed place and fixed size", probe, good)
    allowed = display.prop(window, "_NET_WM_ALLOWED_ACTIONS")
    for action in NEVER_ALLOWED:
        if action in allowed:
            fail("%s allows %s: %s" % (title, action, allowed.strip()))
    print("%s: frame at %s, client %s, outer %s, minimum = maximum" % (title, got["frame at"], got["client"],
                                                                      got["outer"]))
    return window


def check_dialog(display, wm, mode, generator):
    if "_NET_WM_WINDOW_TYPE_DIALOG" not in display.prop(mode, "_NET_WM_WINDOW_TYPE"):
        fail("MODE is not a dialog")
    transient = re.search(r"window id # (0x[0-9a-f]+)", display.prop(mode, "WM_TRANSIENT_FOR"))
    if transient and int(transient.group(1), 16) == generator:
        fail("MODE is transient for the generator window")
    minimise = "_NET_WM_ACTION_MINIMIZE" in display.prop(mode, "_NET_WM_ALLOWED_ACTIONS")
    if minimise != DIALOG_KEEPS_MINIMISE[wm]:
        fail("%s %s MODE a minimise button" % (wm, "gives" if minimise else "does not give"))
    print("MODE: a dialog, no transient of the generator window, %s" % ("minimise kept by " + wm if minimise
                                                                         else "close only"))


def check_brought_back(display, window, title, button, scale, above):
    """Minimised by the window manager, the window comes back at its button: shown, active, and
    above the windows named (a window manager may keep a dialog above the rest)."""
    display.minimise(window)
    settle(title + " minimised", lambda: display.state(window), lambda state: state == "Iconic")
    click(display, button, scale)
    settle(title + " shown again", lambda: display.state(window), lambda state: state == "Normal")
    settle(title + " active", display.active, lambda active: active == window)
    stack = display.stacking()
    for other in above:
        below = display.window(other)
        if below not in stack or stack.index(below) > stack.index(window):
            fail("%s is not above %s: %s" % (title, other, stack))
    print("%s: minimised, then shown, active and above %s again" % (title, " and ".join(above)))


def main():
    program, sound_dir, wm, scale = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
    with desktop.private_display(SCREEN) as (home, display_name):
        # A home of its own, so that no setting of the machine's user reaches the window manager;
        # no accessibility bus for xfwm4's toolkit to start.
        env = dict(os.environ, DISPLAY=display_name, HOME=home, XDG_CONFIG_HOME=home + "/config",
                   XDG_CACHE_HOME=home + "/cache", XDG_RUNTIME_DIR=home, NO_AT_BRIDGE="1")
        manager = app = None
        try:
            manager = start_window_manager(wm, env)
            app_env = dict(env, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=str(scale), SDL_AUDIODRIVER="dummy",
                           PULSE_SERVER="unix:" + home + "/no-server")
            app = subprocess.Popen([program], cwd=sound_dir, env=app_env)
            display = Display(env)
            settle("the menu bar", lambda: display.window("MENU"), bool)
            menu = check_geometry(display, "MENU", scale)
            if wm == "openbox-tall":
                title_bar = display.frame_extents(menu)[2]
                if title_bar < TALL_TITLE_BAR * scale:
                    fail("openbox's title bar is only %d pixels tall" % title_bar)
                print("MENU: its designed content under a title bar %d pixels tall" % title_bar)
            click(display, FREQUENCY_OUTPUT, scale)
            settle("the generator window", lambda: display.window("Form3"), bool)
            generator = check_geometry(display, "Form3", scale)
            click(display, MODE_BUTTON, scale)
            settle("MODE", lambda: display.window("MODE"), bool)
            mode = check_geometry(display, "MODE", scale)
            check_dialog(display, wm, mode, generator)

            check_brought_back(display, generator, "Form3", FREQUENCY_OUTPUT, scale, ["MENU"])
            # MODE minimised alone: the generator window stays, and its MODE button brings MODE back.
            check_brought_back(display, mode, "MODE", MODE_BUTTON, scale, ["MENU", "Form3"])
            if display.state(generator) != "Normal":
                fail("the generator window went with MODE: " + str(display.state(generator)))
            print("Form3: stayed while MODE was minimised")

            click(display, QUIT, scale)
            code = app.wait(timeout=TIMEOUT)
            if code != 0:
                fail("the program ended with status %d" % code)
        finally:
            desktop.kill(app)
            desktop.end_group(manager)
            if manager is not None:
                shutil.rmtree(manager.home, ignore_errors=True)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
