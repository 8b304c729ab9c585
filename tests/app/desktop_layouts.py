#!/usr/bin/python3
"""Starts the real program as GNOME's or KDE Plasma's Wayland session starts it, at one scale on
one or two screens (compositor_rigs.py), and judges from screenshots what a user of that desktop
sees: each window's content of its designed client size times the scale, whole on the primary
screen; the scopes' traces each one whole line and their dotted grid there after ▶; MODE's labels
whole; and in MODE Enter and Escape each closing it, with the focus on the checked radio button
or on a button.

Usage: desktop_layouts.py PROGRAM SOUND_DIR COMPOSITOR SCALE SCREENS
(COMPOSITOR: mutter, run with GNOME's settings daemon, or kwin; SCALE: 1, 2, 1.25, ...).
Needs no sound server, nor a card: the program's sound reaches none."""

import functools
import os
import subprocess
import sys

import compositor_rigs as rigs
import desktop_session as desktop
import program_session as session
from program_colours import WINDOW_COLOURS, write_style_sheet
from screen_shots import Screen, changed_pixels, dark, matching, near, pieces, write_png
from verdicts import Verdicts, wait

# Each window's client area as designed, at scale 1.
CLIENT = {"MENU": (538, 37), "Form3": (419, 418), "MODE": (236, 93)}
# Buttons clicked, in their window's client area as designed; never a point looked at after, as
# the compositor draws the pointer there.
FREQUENCY_OUTPUT = ("MENU", (52, 20))
PLAY = ("Form3", (144, 20))
MODE_BUTTON = ("Form3", (48, 24))
MODE_CANCEL = (176, 68)
# A focus moved by Tab redraws at least this many pixels; the rounded corners of other windows'
# frames that a compositor scaling them redraws meanwhile (up to 63 px seen at 1.5) are fewer than
# one for each STRAYS_PER_MOVED of those.
FOCUS_MOVED_PIXELS = 100
STRAYS_PER_MOVED = 8
# A window opened changes at least this part of its content's box on the screen.
DRAWN_PART = 8
# How long a window may take to come to its size once in sight, and MODE to close at a key.
SIZE_WAIT = 15.0
CLOSE_WAIT = 5.0
# How long MODE's labels may take to show whole once it is drawn over a window still drawing.
LABELS_WAIT = 10.0
# Seconds without a change for the screen to count as still.
STILL_FOR = 0.5
# Half the design box, around a button's point, where its caption is looked for.
CAPTION_HALF = (16, 4)
# The three scopes, as designed in the generator window: right channel, left channel, their sum.
SCOPES = [(192, 89, 193, 65), (192, 217, 193, 65), (192, 336, 193, 65)]
SCOPE_BORDER = 3  # design pixels left out at each edge: the solid frame and what resampling smears
TRACE = 0xFFFFFF
GRID = 0xC0C0C0
CHANNEL_WITHIN = 0x10
# The dotted grid at scale 1 leaves about 20 silver pixels in each 1000 of a scope, and about 20
# divided by the scale at others, its lines as thin; resampling that drops dots leaves none.
FEWEST_GRID_PER_1000_AT_1 = 10
TRACE_ROWS = 10  # a drawn tone spans at least this many design rows: not the flat line before ▶
# The radio buttons on MODE, as designed, and how much further right MONORAL's label ends than
# STEREO's in the designed font (17 px), less what another font's letters may take away.
RADIOS = {"MONORAL": (24, 16, 81, 33), "STEREO": (24, 48, 81, 25)}
MONORAL_LONGER = 12
TIMEOUT = 60.0

settle = functools.partial(desktop.settle, pause=0.2)


# Where to keep what the screen showed when the test failed, if anywhere.
SHOT_ON_FAILURE = "TONEGEN_TEST_SHOT"


def fail(message):
    session.fail(message)


def scaled(value, scale):
    return int(round(value * scale))


class Desktop:
    """The screen, the layout of its screens, and the program's windows found on it."""

    def __init__(self, screen, layout, verdicts):
        self.screen, self.layout, self.verdicts = screen, layout, verdicts
        self.boxes = {}

    def box(self, title):
        return self.screen.grab().box(WINDOW_COLOURS[title][1])

    def at(self, target, shift=(0, 0)):
        title, (x, y) = target
        box = self.boxes[title]
        scale = self.layout.scale
        return (box[0] + scaled(x, scale) + shift[0], box[1] + scaled(y, scale) + shift[1])

    def sized(self, title, box):
        """Whether a content box has the designed client size times the scale, give or take the
        rounding of a fractional scale."""
        if box is None:
            return False
        within = 0 if self.layout.scale == int(self.layout.scale) else 1
        return all(abs(b - scaled(c, self.layout.scale)) <= within for b, c in zip(box[2:], CLIENT[title]))

    def appear(self, title):
        """The window's content once in sight, judged for its size and its screen."""
        box = settle(title + " in sight", lambda: self.box(title), bool)
        box = wait(lambda: self.box(title), lambda box: self.sized(title, box), SIZE_WAIT) or box
        self.boxes[title] = box
        x, y, width, height = box
        design = tuple(scaled(c, self.layout.scale) for c in CLIENT[title])
        self.verdicts.judge(self.sized(title, box), "%s: content %dx%d at %d,%d, designed %dx%d"
                            % (title, width, height, x, y, *design))
        primary = self.layout.screens[self.layout.primary]
        px, py, pw, ph = primary
        whole = px <= x and py < y and x + width <= px + pw and y + height <= py + ph
        self.verdicts.judge(whole, "%s: %s the primary screen %r" % (title, "whole on" if whole else "not whole on",
                                                                      primary))
        return box

    def gone(self, title, how):
        """Whether the window closed; one left open is closed by its ｷｬﾝｾﾙ button for the next case."""
        closed = wait(lambda: self.box(title) is None, bool, CLOSE_WAIT)
        if not closed:
            self.screen.click(self.at(("MODE", MODE_CANCEL)))
            settle(title + " closed by its ｷｬﾝｾﾙ button", lambda: self.box(title), lambda box: box is None)
        self.verdicts.judge(closed, "%s: %s by %s" % (title, "closed" if closed else "left open", how))

    def design_box(self, title, box):
        scale = self.layout.scale
        origin = self.boxes[title]
        return (origin[0] + scaled(box[0], scale), origin[1] + scaled(box[1], scale),
                scaled(box[2], scale), scaled(box[3], scale))

    def scope_inside(self, box):
        x, y, width, height = box
        return self.design_box("Form3", (x + SCOPE_BORDER, y + SCOPE_BORDER, width - 2 * SCOPE_BORDER,
                                         height - 2 * SCOPE_BORDER))


def traces_drawn(desktop_view):
    """The scopes' trace points, once each spans the rows of a tone."""
    shot = desktop_view.screen.grab()
    traces = [matching(shot, desktop_view.scope_inside(scope), near(TRACE, CHANNEL_WITHIN)) for scope in SCOPES]
    rows = scaled(TRACE_ROWS, desktop_view.layout.scale)
    drawn = all(points and max(y for _, y in points) - min(y for _, y in points) >= rows for points in traces)
    return (shot, traces) if drawn else None


def check_scopes(view):
    shot, traces = settle("the scopes to draw the tone", lambda: traces_drawn(view), bool)
    for scope, points in zip(SCOPES, traces):
        inside = view.scope_inside(scope)
        grid = len(matching(shot, inside, near(GRID, CHANNEL_WITHIN))) * 1000 // (inside[2] * inside[3])
        count = pieces(points)
        view.verdicts.judge(count == 1, "scope at %r: the trace in %d piece(s)" % (scope[:2], count))
        fewest = FEWEST_GRID_PER_1000_AT_1 / view.layout.scale
        view.verdicts.judge(grid >= fewest, "scope at %r: the grid %d silver pixels per 1000, at least %.1f"
                            % (scope[:2], grid, fewest))


def label_ends(view):
    """Where each radio label's ink ends in a shot of MODE, None for a label with none."""
    shot = view.screen.grab()
    ends = {}
    for label, radio in RADIOS.items():
        ink = matching(shot, view.design_box("MODE", radio), dark)
        ends[label] = max(x for x, _ in ink) if ink else None
    return ends


def check_labels(view):
    """MONORAL's label clear of its button's last column, and longer than STEREO's by what its
    letters add: a label cut at its button's edge fails one or the other. What lies under MODE
    may still be drawing when it opens (no colour tells them apart in this run), so the labels
    are given a moment to come out whole; a label cut stays cut."""
    box = view.design_box("MODE", RADIOS["MONORAL"])
    last = box[0] + box[2] - 1

    def whole(ends):
        return None not in ends.values() and ends["MONORAL"] < last and \
            ends["MONORAL"] - ends["STEREO"] >= scaled(MONORAL_LONGER, view.layout.scale)

    ends = wait(lambda: label_ends(view), whole, LABELS_WAIT)
    for label, end in ends.items():
        if end is None:
            fail("MODE's %s button shows no label" % label)
    view.verdicts.judge(whole(ends), "MODE: the labels %s: MONORAL's ink ends at x=%d (its button's last column %d), "
                        "%d px right of STEREO's" % ("whole" if whole(ends) else "cut", ends["MONORAL"], last,
                                                     ends["MONORAL"] - ends["STEREO"]))


def still(view):
    """A shot once two in a row, a moment apart, are the same: a program slow to paint (a
    sanitized build on a busy machine) may pause longer than a grab takes between its strokes."""
    shots = [view.screen.grab()]
    settle("the screen to be still", lambda: shots.append(view.screen.grab()) or shots[-1].changes(shots[-2]),
           lambda changed: changed is None, pause=STILL_FOR)
    return shots[-1]


def keyboard_in(view, title):
    """Tab typed until one moves the focus inside the window and hardly anywhere else: the window
    has the keyboard. A compositor that scales windows may redraw a few pixels of other frames'
    rounded corners meanwhile; a focus moved elsewhere changes far more."""
    box = view.boxes[title]

    def tab_reaches_it():
        before = still(view)
        view.screen.xdotool("key", "Tab")
        settle("Tab to change the screen", lambda: view.screen.grab().changes(before), bool)
        inside, outside = changed_pixels(still(view), before, box)
        return {"pixels changed inside": inside, "outside": outside}

    settle("a Tab to move the focus in %s alone" % title, tab_reaches_it,
           lambda seen: seen["pixels changed inside"] >= FOCUS_MOVED_PIXELS
           and seen["outside"] * STRAYS_PER_MOVED < seen["pixels changed inside"])


def check_mode_keys(view):
    """Enter and Escape, each with the focus on the checked radio button and on a button; the
    first Tab that reaches MODE has taken the focus from the radio button to OK."""
    cases = [("Return", "shift+Tab", "the radio button"), ("Return", None, "OK"),
             ("Escape", "shift+Tab", "the radio button"), ("Escape", "Tab", "ｷｬﾝｾﾙ")]
    for key, move, focus in cases:
        if view.box("MODE") is None:
            view.screen.click(view.at(MODE_BUTTON))
            view.boxes["MODE"] = settle("MODE in sight", lambda: view.box("MODE"), bool)
        keyboard_in(view, "MODE")
        if move:
            view.screen.xdotool("key", move)
        view.screen.xdotool("key", key)
        view.gone("MODE", "%s with the focus on %s" % (key, focus))


def run_coloured(view, start):
    """Sizes, screens, scopes and keys, the windows told apart by their colours."""
    app = start(True)
    try:
        view.appear("MENU")
        view.screen.click(view.at(FREQUENCY_OUTPUT))
        view.appear("Form3")
        view.screen.click(view.at(PLAY))
        check_scopes(view)
        view.screen.click(view.at(MODE_BUTTON))
        view.appear("MODE")
        check_mode_keys(view)
    finally:
        desktop.kill(app)
    for title in WINDOW_COLOURS:
        settle(title + " gone", lambda: view.box(title), lambda box: box is None)


def caption_drawn(view, button):
    """Some dark ink on a light face around a button's point: its caption, not a window still
    black or empty."""
    title, (x, y) = button
    box = view.design_box(title, (x - CAPTION_HALF[0], y - CAPTION_HALF[1], 2 * CAPTION_HALF[0], 2 * CAPTION_HALF[1]))
    ink = len(matching(view.screen.grab(), box, dark))
    return 0 < ink < box[2] * box[3] // 2


def run_plain(view, start):
    """MODE's labels with no style sheet, which would give its controls the theme's font: the
    program started again opens its windows where the compositor put them before."""
    before = still(view)
    app = start(False)
    try:
        for title, button in (("MENU", None), ("Form3", FREQUENCY_OUTPUT), ("MODE", MODE_BUTTON)):
            if button:
                # A window mapped but not yet painted takes no click: mutter sends it to what
                # lies below. Its button is clicked once its caption shows on its face.
                settle("the button for %s drawn" % title, lambda: caption_drawn(view, button), bool)
                view.screen.click(view.at(button))
            # Where it opens over a window of the same plain colour, only its controls change it.
            settle(title + " drawn where it was", lambda: changed_pixels(view.screen.grab(), before, view.boxes[title])[0],
                   lambda inside: inside >= view.boxes[title][2] * view.boxes[title][3] // DRAWN_PART)
            before = still(view)
        check_labels(view)
    finally:
        desktop.kill(app)


def main():
    program, sound_dir, name = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    scale = float(sys.argv[4])
    layout = rigs.Layout(name, int(scale) if scale.is_integer() else scale, int(sys.argv[5]))
    verdicts = Verdicts()
    with rigs.desktop_session(name, layout) as (display_name, app_env, home):
        screen = Screen(display_name, layout.bounds())
        # The pointer on the primary screen, where a user starting the program has clicked.
        x, y, width, height = layout.screens[layout.primary]
        screen.xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2))
        style = write_style_sheet(home)

        def start(coloured):
            return subprocess.Popen([program, *(["-stylesheet", style] if coloured else [])], cwd=sound_dir, env=app_env)

        view = Desktop(screen, layout, verdicts)
        try:
            run_coloured(view, start)
            run_plain(view, start)
            verdicts.close()
        except SystemExit:
            if os.environ.get(SHOT_ON_FAILURE):
                write_png(screen.grab(), os.environ[SHOT_ON_FAILURE])
            raise
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
