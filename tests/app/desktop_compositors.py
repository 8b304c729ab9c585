#!/usr/bin/python3
"""Starts the real program as a user of GNOME or KDE Plasma on Wayland starts it, under the
desktop's own compositor (mutter or KWin) nested in Xvfb, and judges from screenshots of the
compositor's output and input through XTEST: each window's content of its designed size with no
empty strip around it; a double-click on a title bar neither maximising nor moving a window; the
generator window and MODE brought in front, with the keyboard, by the buttons that open them,
twice over; on GNOME, each window at its designed place; 終了, and in a second run closing MENU by
its title bar's close button, ending the program.

Each window's background is painted in a colour of its own through a style sheet, so that the
screen tells where its content lies and which window is in front.

Usage: desktop_compositors.py PROGRAM SOUND_DIR COMPOSITOR   (COMPOSITOR: mutter or kwin).
Needs no sound server: the program plays into SDL's dummy driver."""

import functools
import glob
import os
import re
import shutil
import subprocess
import sys

from Xlib import X, display as xdisplay

import desktop_session as desktop
import program_session as session

# Where each window's frame starts, and its size as designed: the outer size of the menu bar and
# the dialog, the client size of the generator window; a client under a frame the program is not
# told of is the outer size less the designed frame.
WINDOWS = {
    "MENU": {"colour": 0xFE01FD, "object": "Form1", "position": (5, 3), "outer": (544, 70)},
    "Form3": {"colour": 0x01FEFD, "object": "Form3", "position": (191, 79), "client": (419, 418)},
    "MODE": {"colour": 0xFDFE01, "object": "Form2", "position": (202, 135), "outer": (242, 126)},
}
DESIGNED_FRAME = (6, 33)
# Points in each window's content, as designed: buttons, and bare background. A point that was
# clicked is never the one looked at, since the compositor draws the pointer there.
FREQUENCY_OUTPUT = ("MENU", (52, 20))
QUIT = ("MENU", (484, 20))
MODE_BUTTON = ("Form3", (48, 24))
GENERATOR_BACKGROUND = ("Form3", (414, 4))
GENERATOR_RIGHT_MARGIN = ("Form3", (413, 66))
MODE_BACKGROUND = ("MODE", (130, 4))
# Where the menu bar is dragged to lie over the generator window: the menu bar's bare point
# OVER_MENU over the generator's bare point OVER_GENERATOR.
OVER_MENU, OVER_GENERATOR = (240, 20), (100, 68)
# The buttons at the right of a title bar, whoever draws it: close alone, or minimise and close,
# on a fixed-size window; a third is a maximise button. Marks further apart than the gap are
# buttons of their own; the title, centred, lies further left.
BUTTONS_STRIP = (85, 26, 6)  # width left of the content's right edge; rows from and to above its top
GLYPH_GAP = 4
FIXED_SIZE_BUTTONS = 2

# How each desktop's session is started, and whether its windows keep their designed places
# (the program runs there through XWayland, whose windows the compositor places as asked).
COMPOSITORS = {
    "mutter": {"desktop": "GNOME", "designed places": True},
    "kwin": {"desktop": "KDE", "designed places": False},
}
SCREEN = (1400, 1000)
SOCKET = "tonegen-desktop"
TIMEOUT = 60.0


def fail(message):
    session.fail(message)


settle = functools.partial(desktop.settle, pause=0.2)


class Screen:
    """The compositor's output as Xvfb shows it, and the pointer and keys sent to it."""

    def __init__(self, name):
        self.name = name
        self.x = xdisplay.Display(name)
        self.root = self.x.screen().root

    def grab(self):
        width, height = SCREEN
        image = self.root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Shot(image.data, len(image.data) // height)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.name), timeout=TIMEOUT, check=True)

    def click(self, point, repeat=1):
        self.xdotool("mousemove", "--sync", str(point[0]), str(point[1]), "click", "--repeat", str(repeat),
                     "--delay", "80", "1")

    def drag(self, start, end):
        self.xdotool("mousemove", "--sync", str(start[0]), str(start[1]), "mousedown", "1")
        steps = 10
        for step in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * step // steps
            y = start[1] + (end[1] - start[1]) * step // steps
            self.xdotool("mousemove", "--sync", str(x), str(y))
        self.xdotool("mouseup", "1")


class Shot:
    def __init__(self, data, stride):
        self.data, self.stride = data, stride

    def pixel(self, point):
        at = point[1] * self.stride + point[0] * 4
        blue, green, red = self.data[at], self.data[at + 1], self.data[at + 2]
        return (red << 16) | (green << 8) | blue

    def box(self, colour):
        """The bounding box (x, y, width, height) of the pixels of one colour, or None."""
        pattern = bytes((colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16))
        found = None
        for y in range(SCREEN[1]):
            row = self.data[y * self.stride:(y + 1) * self.stride]
            first = row.find(pattern)
            while first >= 0 and first % 4:
                first = row.find(pattern, first + 1)
            if first < 0:
                continue
            last = row.rfind(pattern)
            while last % 4:
                last = row.rfind(pattern, 0, last + 2)
            left, right = first // 4, last // 4
            if found is None:
                found = [left, y, right, y]
            else:
                found = [min(found[0], left), found[1], max(found[2], right), y]
        return None if found is None else (found[0], found[1], found[2] - found[0] + 1, found[3] - found[1] + 1)

    def point_of(self, colour):
        """A pixel of one colour, nearest the middle row of its bounding box; None if there is none."""
        box = self.box(colour)
        if box is None:
            return None
        pattern = bytes((colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16))
        middle = box[1] + box[3] // 2
        for y in sorted(range(box[1], box[1] + box[3]), key=lambda row: abs(row - middle)):
            row = self.data[y * self.stride:(y + 1) * self.stride]
            at = row.find(pattern)
            while at >= 0 and at % 4:
                at = row.find(pattern, at + 1)
            if at >= 0:
                return (at // 4, y)
        return None

    def buttons(self, box):
        """The middles of the dark marks that stand apart from each other, column-wise, in a box,
        from the left: the buttons drawn on a light title bar."""
        x, y, width, height = box
        dark_columns = []
        for column in range(x, x + width):
            for row in range(y, y + height):
                colour = self.pixel((column, row))
                if max(colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF) < 0x80:
                    dark_columns.append(column)
                    break
        marks = []
        for at, column in enumerate(dark_columns):
            if at == 0 or column - dark_columns[at - 1] > GLYPH_GAP:
                marks.append([column, column])
            marks[-1][1] = column
        return [((first + last) // 2, y + height // 2) for first, last in marks]

    def changes(self, before, outside=None):
        """The bounding box (x, y, width, height) of the pixels that differ from another shot, or
        None; with a box outside, of those outside it only."""
        found = None
        for y in range(SCREEN[1]):
            start, end = y * self.stride, (y + 1) * self.stride
            row, old = self.data[start:end], before.data[start:end]
            if row == old:
                continue
            differing = [x for x in range(SCREEN[0]) if row[x * 4:x * 4 + 3] != old[x * 4:x * 4 + 3]
                         and not (outside and inside((x, y, 1, 1), outside))]
            if not differing:
                continue
            left, right = differing[0], differing[-1]
            found = [left, y, right, y] if found is None else [min(found[0], left), found[1], max(found[2], right), y]
        return None if found is None else (found[0], found[1], found[2] - found[0] + 1, found[3] - found[1] + 1)


def inside(inner, outer):
    return (outer[0] <= inner[0] and outer[1] <= inner[1] and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


def start_compositor(name, env, home):
    """The compositor on the Xvfb display, and XWayland's display under it."""
    log_path = os.path.join(home, name + ".log")
    log = open(log_path, "w")
    width, height = SCREEN
    if name == "mutter":
        command = ["mutter", "--nested", "--wayland", "--wayland-display=" + SOCKET]
        env = dict(env, MUTTER_DEBUG_DUMMY_MODE_SPECS="%dx%d" % SCREEN)
    else:
        # A copy without the file capability that Debian gives the binary, which a container may
        # not grant; KWin tells the applications it starts XWayland's display.
        kwin = os.path.join(home, "kwin_wayland")
        shutil.copy("/usr/bin/kwin_wayland", kwin)
        tell = os.path.join(home, "tell-display")
        with open(tell, "w") as script:
            script.write('#!/bin/sh\necho "$DISPLAY" > "$1.new" && mv "$1.new" "$1"\n')
        os.chmod(tell, 0o755)
        command = [kwin, "--x11-display", env["DISPLAY"], "--width", str(width), "--height", str(height),
                   "--socket", SOCKET, "--xwayland", "%s %s" % (tell, os.path.join(home, "xwayland-display"))]
    # XWayland's sockets are the compositor's own, in a network namespace (the abstract ones) and
    # a /tmp/.X11-unix (the named ones) of its own: an Xvfb that other tests start at the same
    # time picks its display number by sockets and lock files that the compositor's choice can
    # race with, and its clients could reach XWayland instead. Xvfb's own socket is linked in.
    host = os.path.join(home, "host-x11")
    os.mkdir(host)
    number = env["DISPLAY"].lstrip(":")
    private = ('mount --bind /tmp/.X11-unix "$1" && mount -t tmpfs tmpfs /tmp/.X11-unix && '
               'chmod 1777 /tmp/.X11-unix && ln -s "$1/X$2" "/tmp/.X11-unix/X$2" && shift 2 && exec "$@"')
    command = ["unshare", "--net", "--mount", "--propagation", "private", "sh", "-c", private, "sh", host, number,
               *command]
    compositor = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)

    def x_display():
        if compositor.poll() is not None:
            with open(log_path, errors="replace") as words:
                fail("%s ended with status %d before it started: %s" % (name, compositor.returncode, words.read()))
        if name == "mutter":
            with open(log_path, errors="replace") as words:
                found = re.search(r"Using public X11 display (:\d+)", words.read())
            return found.group(1) if found else None
        try:
            with open(os.path.join(home, "xwayland-display")) as told:
                return told.read().strip() or None
        except FileNotFoundError:
            return None

    xwayland = settle(name + " and XWayland to start", x_display, bool)
    settle(name + "'s Wayland socket", lambda: os.path.exists(os.path.join(home, SOCKET)), bool)
    return compositor, xwayland


def start_bus(env, home):
    address = "unix:path=" + os.path.join(home, "bus")
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--address=" + address], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    settle("the session bus", lambda: os.path.exists(os.path.join(home, "bus")), bool)
    return bus, address


class Windows:
    """The program's windows as the screen shows them."""

    def __init__(self, screen, places):
        self.screen, self.places = screen, places
        self.boxes = {}
        self.button_counts = {}

    def box(self, title):
        return self.screen.grab().box(WINDOWS[title]["colour"])

    def at(self, target):
        title, (x, y) = target
        box = self.boxes[title]
        return (box[0] + x, box[1] + y)

    def designed(self, title, box):
        """Whether a window's content, fully in sight, is of its designed size (and, where the
        compositor keeps them, at its designed place, the frame from there to the content's far
        corner of the designed outer size)."""
        if box is None:
            return False
        design = WINDOWS[title]
        x, y, width, height = box
        if self.places:
            left, top = x - design["position"][0], y - design["position"][1]
            if not (0 <= left <= 10 and 0 < top <= 60):
                return False
            if "outer" in design:
                return (width + 2 * left, height + top + left) == design["outer"]
            return (width, height) == design["client"]
        if "outer" in design:
            return (width, height) == tuple(o - f for o, f in zip(design["outer"], DESIGNED_FRAME))
        return (width, height) == design["client"]

    def appear(self, title):
        box = settle(title + " in sight, of its designed size" + (" at its designed place" if self.places else ""),
                     lambda: self.box(title), lambda box: self.designed(title, box))
        self.boxes[title] = box
        print("%s: content %dx%d at %d,%d" % (title, box[2], box[3], box[0], box[1]))
        buttons = len(self.title_bar_buttons(title))
        self.button_counts.setdefault(title, buttons)
        if buttons > FIXED_SIZE_BUTTONS:
            fail("%s shows %d buttons on its title bar: a maximise button among them" % (title, buttons))
        print("%s: no maximise button, %d on its title bar in all" % (title, buttons))
        return box

    def title_bar_buttons(self, title):
        """The buttons on a window's title bar once it is drawn: the same in two shots running."""
        x, y, width, _ = self.boxes[title]
        strip, top, bottom = BUTTONS_STRIP
        shots = [None]

        def drawn():
            shots.append(self.screen.grab().buttons((x + width - strip, y - top, strip, top - bottom)))
            return shots[-1] if shots[-1] and shots[-1] == shots[-2] else None

        return settle(title + "'s title bar drawn", drawn, bool)

    def raise_by_click(self, title):
        """A click on a bare part of the window in sight raises it, whole in sight."""
        self.screen.click(self.screen.grab().point_of(WINDOWS[title]["colour"]))
        settle(title + " raised, in sight whole", lambda: self.box(title), lambda box: box == self.boxes[title])

    def try_to_maximise(self, title):
        """A double-click on the title bar, just above the content, near its left."""
        x, y, width, _ = self.boxes[title]
        self.screen.click((x + min(150, width // 2), y - 12), repeat=2)

    def unchanged(self, title):
        """The window still where and as large as it was: no maximise took it."""
        box = settle(title + " fully in sight", lambda: self.box(title), lambda box: box is not None)
        if box != self.boxes[title]:
            fail("%s moved or changed its size: %r, was %r" % (title, box, self.boxes[title]))
        print("%s: neither moved nor resized by a double-click on its title bar" % title)

    def still_outside(self, title):
        """A shot once the screen outside the window is still, inside which a text cursor may blink."""
        shots = [self.screen.grab()]

        def still():
            shots.append(self.screen.grab())
            return shots[-1].changes(shots[-2], outside=self.boxes[title]) is None

        settle("the screen outside %s to be still" % title, still, bool)
        return shots[-1]

    def in_front(self, title, point):
        """The window's colour at a point where it overlaps another, and a key changing the screen
        inside that window alone: it has the keyboard."""
        colour = WINDOWS[title]["colour"]
        box = self.boxes[title]
        settle(title + " in front at " + str(point), lambda: self.screen.grab().pixel(point), lambda c: c == colour)
        # The compositor may raise a window before it hands it the keyboard, so a Tab typed at
        # once can still reach the window before: Tab is typed until one changes the screen inside
        # this window alone, the rest of the screen let settle before and after each, as title
        # bars are redrawn for the window active.
        strays = []

        def tab_reaches_it():
            before = self.still_outside(title)
            self.screen.xdotool("key", "Tab")
            settle("Tab to change the screen", lambda: self.screen.grab().changes(before), bool)
            after = self.still_outside(title)
            strays.append(after.changes(before, outside=box))
            return "changed outside it at %r" % (strays[-1],) if strays[-1] else after.changes(before) is not None

        settle("a Tab to change %s alone" % title, tab_reaches_it, lambda reached: reached is True)
        print("%s: in front, and Tab reaches it%s" % (title, "" if len(strays) == 1 else
                                                       " (at the %d. Tab; before, outside it: %r)" % (len(strays), strays[:-1])))


def start_program(compositor, program, style, sound_dir, env):
    """The program in the compositor's namespaces, where XWayland's sockets are."""
    return subprocess.Popen(["nsenter", "--target", str(compositor.pid), "--net", "--mount", "--", program,
                             "-stylesheet", style], cwd=sound_dir, env=env)


def ended(app, how):
    code = app.wait(timeout=TIMEOUT)
    if code != 0:
        fail("the program ended with status %d at %s" % (code, how))
    print("the program ended with status 0 at " + how)


def main():
    program, sound_dir, name = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    compositor_design = COMPOSITORS[name]
    with desktop.private_display("%dx%dx24" % SCREEN, prefix="desktop-") as (home, display_name):
        style = os.path.join(home, "colours.qss")
        with open(style, "w") as sheet:
            for design in WINDOWS.values():
                sheet.write("#%s { background-color: #%06x; }\n" % (design["object"], design["colour"]))
        # A home, runtime folder and session bus of the session's own, so that nothing of the
        # machine's user, nor of a session started beside it, reaches the compositor.
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY")}
        env.update(DISPLAY=display_name, HOME=home, XDG_RUNTIME_DIR=home, XDG_CONFIG_HOME=home + "/config",
                   XDG_CACHE_HOME=home + "/cache", XDG_DATA_HOME=home + "/data", XDG_STATE_HOME=home + "/state")
        bus = compositor = app = None
        try:
            bus, address = start_bus(env, home)
            env["DBUS_SESSION_BUS_ADDRESS"] = address
            compositor, xwayland = start_compositor(name, env, home)
            # As the desktop's session starts it: both displays there, no platform asked for.
            app_env = dict(env, DISPLAY=xwayland, WAYLAND_DISPLAY=SOCKET, XDG_SESSION_TYPE="wayland",
                           XDG_CURRENT_DESKTOP=compositor_design["desktop"], SDL_AUDIODRIVER="dummy",
                           PULSE_SERVER="unix:" + home + "/no-server")
            for authority in glob.glob(os.path.join(home, ".mutter-Xwaylandauth.*")):
                app_env["XAUTHORITY"] = authority
            app = start_program(compositor, program, style, sound_dir, app_env)
            screen = Screen(display_name)
            windows = Windows(screen, compositor_design["designed places"])

            windows.appear("MENU")
            windows.try_to_maximise("MENU")
            screen.click(windows.at(FREQUENCY_OUTPUT))
            windows.appear("Form3")
            windows.unchanged("MENU")
            windows.try_to_maximise("Form3")

            # The menu bar dragged by its title bar to lie over the generator window, and so in front.
            windows.raise_by_click("MENU")
            grip = windows.at(("MENU", (OVER_MENU[0], -12)))
            over = windows.at(("Form3", OVER_GENERATOR))
            shift = [o - m for o, m in zip(over, windows.at(("MENU", OVER_MENU)))]
            screen.drag(grip, (grip[0] + shift[0], grip[1] + shift[1]))
            for attempt in (1, 2):
                settle("the menu bar over the generator window", lambda: screen.grab().pixel(over),
                       lambda colour: colour == WINDOWS["MENU"]["colour"])
                windows.boxes["MENU"] = windows.box("MENU")
                screen.click(windows.at(FREQUENCY_OUTPUT))
                windows.in_front("Form3", over)
                if attempt == 1:
                    windows.raise_by_click("MENU")
            windows.unchanged("Form3")

            screen.click(windows.at(MODE_BUTTON))
            windows.appear("MODE")
            windows.try_to_maximise("MODE")
            # The generator window clicked takes the keyboard from MODE; its button brings MODE back.
            for attempt in (1, 2):
                screen.click(windows.at(GENERATOR_BACKGROUND))
                windows.in_front("Form3", windows.at(GENERATOR_RIGHT_MARGIN))
                screen.click(windows.at(MODE_BUTTON))
                windows.in_front("MODE", windows.at(MODE_BACKGROUND))
            windows.unchanged("MODE")

            windows.raise_by_click("MENU")
            screen.click(windows.at(QUIT))
            ended(app, "終了")

            # Started again, and closed by the close button on MENU's title bar, the rightmost.
            app = start_program(compositor, program, style, sound_dir, app_env)
            buttons = windows.button_counts["MENU"]
            windows.appear("MENU")
            settle("MENU's title bar drawn as before, with %d buttons" % buttons,
                   lambda: windows.title_bar_buttons("MENU"),
                   lambda found: len(found) == buttons)
            screen.click(windows.title_bar_buttons("MENU")[-1])
            ended(app, "closing MENU")
        finally:
            desktop.kill(app)
            # XWayland goes with the compositor's process group.
            desktop.end_group(compositor)
            if bus is not None:
                bus.terminate()
                bus.wait()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
