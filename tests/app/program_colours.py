"""Each of the program's windows painted in a colour of its own through a style sheet, so that a
screenshot tells where a window's content lies and which window is in front."""

import os

# The window's object name and its background colour, by its title.
WINDOW_COLOURS = {
    "MENU": ("Form1", 0xFE01FD),
    "Form3": ("Form3", 0x01FEFD),
    "MODE": ("Form2", 0xFDFE01),
}


def write_style_sheet(folder):
    """The style sheet's path, written into a folder."""
    path = os.path.join(folder, "colours.qss")
    with open(path, "w") as sheet:
        for name, colour in WINDOW_COLOURS.values():
            sheet.write("#%s { background-color: #%06x; }\n" % (name, colour))
    return path
