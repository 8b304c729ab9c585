#!/usr/bin/python3
"""Starts the real program as a user of GNOME or KDE Plasma on Wayland starts it, under the
desktop's own compositor (mutter or KWin) nested in Xvfb, and judges from screenshots of the
compositor's output and input through XTEST: each window's content of its designed size with no
empty strip around it; a double-click on a title bar neither maximising nor moving a window; the
generator window and MODE brought in front, with the keyboard, by the buttons that open them,
twice over; on GNOME, each window at its designed place; 終了, and in a second run closing MENU by
its title bar's close button, ending the program.

Each window's background is painted in a colour of its own (program_colours.py).

Usage: desktop_compositors.py PROGRAM SOUND_DIR COMPOSITOR   (COMPOSITOR: mutter or kwin).
Needs no sound server, nor a card: the program's sound reaches none."""

import functools
import os
import subprocess
import sys

import compositor_rigs as rigs
import desktop_session as desktop
import program_session as session
from program_colours import WINDOW_COLOURS, write_style_sheet
from screen_shots import Screen

# Where each window's frame starts, and its client size, as designed.
WINDOWS = {
    "MENU": {"colour": WINDOW_COLOURS["MENU"][1], "position": (5, 3), "client": (538, 37)},
    "Form3": {"colour": WINDOW_COLOURS["Form3"][1], "position": (191, 79), "client": (419, 418)},
    "MODE": {"colour": WINDOW_COLOURS["MODE"][1], "position": (202, 135), "client": (236, 93)},
}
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
# on a fixed-size window; a third is a maximise button.
BUTTONS_STRIP = (85, 26, 6)  # width left of the content's right edge; rows from and to above its top
FIXED_SIZE_BUTTONS = 2

# How each desktop's session is started, and whether its windows keep their designed places
# (the program runs there through XWayland, whose windows the compositor places as asked).
COMPOSITORS = {
    "mutter": {"desktop": "GNOME", "designed places": True},
    "kwin": {"desktop": "KDE", "designed places": False},
}
TIMEOUT = 60.0


def fail(message):
    session.fail(message)


settle = functools.partial(desktop.settle, pause=0.2)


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
        """Whether a window's content, fully in sight, is of its designed client size (and, where
        the compositor keeps them, at its designed place, under the frame's top and left)."""
        if box is None:
            return False
        design = WINDOWS[title]
        x, y, width, height = box
        if self.places:
            left, top = x - design["position"][0], y - design["position"][1]
            if not (0 <= left <= 10 and 0 < top <= 60):
                return False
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


def start_program(program, style, sound_dir, env):
    return subprocess.Popen([program, "-stylesheet", style], cwd=sound_dir, env=env)


def ended(app, how):
    code = app.wait(timeout=TIMEOUT)
    if code != 0:
        fail("the program ended with status %d at %s" % (code, how))
    print("the program ended with status 0 at " + how)


def main():
    program, sound_dir, name = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    compositor_design = COMPOSITORS[name]
    layout = rigs.Layout(name, 1, 1)
    with rigs.desktop_session(name, layout) as (display_name, app_env, home):
        style = write_style_sheet(home)
        app = None
        try:
            app = start_program(program, style, sound_dir, app_env)
            screen = Screen(display_name, layout.bounds())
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
            app = start_program(program, style, sound_dir, app_env)
            buttons = windows.button_counts["MENU"]
            windows.appear("MENU")
            settle("MENU's title bar drawn as before, with %d buttons" % buttons,
                   lambda: windows.title_bar_buttons("MENU"),
                   lambda found: len(found) == buttons)
            screen.click(windows.title_bar_buttons("MENU")[-1])
            ended(app, "closing MENU")
        finally:
            desktop.kill(app)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
