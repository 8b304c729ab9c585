"""The compositor's output as Xvfb shows it, read from screenshots, and the pointer and keys sent
to it through XTEST."""

import os
import struct
import subprocess
import zlib

from Xlib import X, display as xdisplay

TIMEOUT = 60.0
# Dark marks on a title bar further apart than this are buttons of their own.
GLYPH_GAP = 4


class Screen:
    """The compositor's output as Xvfb shows it, and the pointer and keys sent to it."""

    def __init__(self, name, size):
        self.name, self.size = name, size
        self.x = xdisplay.Display(name)
        self.root = self.x.screen().root

    def grab(self):
        width, height = self.size
        image = self.root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Shot(image.data, len(image.data) // height, self.size)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.name), timeout=TIMEOUT, check=True)

    def click(self, point, repeat=1):
        # Always a real move onto the point, as a hand makes: a window that opened under a still
        # pointer may not have been told the pointer is in it (mutter tells XWayland at the next
        # motion), and xdotool's --sync waits for ever for a move to where the pointer already is.
        pointer = self.root.query_pointer()
        if (pointer.root_x, pointer.root_y) == tuple(point):
            self.xdotool("mousemove", "--sync", str(point[0] + 1), str(point[1]))
        self.xdotool("mousemove", "--sync", str(point[0]), str(point[1]))
        self.xdotool("click", "--repeat", str(repeat), "--delay", "80", "1")

    def drag(self, start, end):
        self.xdotool("mousemove", "--sync", str(start[0]), str(start[1]), "mousedown", "1")
        steps = 10
        for step in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * step // steps
            y = start[1] + (end[1] - start[1]) * step // steps
            self.xdotool("mousemove", "--sync", str(x), str(y))
        self.xdotool("mouseup", "1")


class Shot:
    def __init__(self, data, stride, size):
        self.data, self.stride, self.size = data, stride, size

    def pixel(self, point):
        at = point[1] * self.stride + point[0] * 4
        blue, green, red = self.data[at], self.data[at + 1], self.data[at + 2]
        return (red << 16) | (green << 8) | blue

    def box(self, colour):
        """The bounding box (x, y, width, height) of the pixels of one colour, or None."""
        pattern = bytes((colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16))
        found = None
        for y in range(self.size[1]):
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
        for y in range(self.size[1]):
            start, end = y * self.stride, (y + 1) * self.stride
            row, old = self.data[start:end], before.data[start:end]
            if row == old:
                continue
            differing = [x for x in range(self.size[0]) if row[x * 4:x * 4 + 3] != old[x * 4:x * 4 + 3]
                         and not (outside and inside((x, y, 1, 1), outside))]
            if not differing:
                continue
            left, right = differing[0], differing[-1]
            found = [left, y, right, y] if found is None else [min(found[0], left), found[1], max(found[2], right), y]
        return None if found is None else (found[0], found[1], found[2] - found[0] + 1, found[3] - found[1] + 1)


def inside(inner, outer):
    return (outer[0] <= inner[0] and outer[1] <= inner[1] and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


def colour_is(colour):
    return lambda pixel: pixel == colour


def near(colour, within):
    """Any pixel within `within` of a colour in each channel."""
    wanted = ((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF)

    def test(pixel):
        return all(abs(((pixel >> shift) & 0xFF) - w) <= within for shift, w in zip((16, 8, 0), wanted))
    return test


def dark(pixel):
    return max(pixel >> 16, (pixel >> 8) & 0xFF, pixel & 0xFF) < 0x80


def matching(shot, box, test):
    """The points of a box (x, y, width, height) whose pixel passes a test."""
    x, y, width, height = box
    return {(px, py) for py in range(y, y + height) for px in range(x, x + width) if test(shot.pixel((px, py)))}


def pieces(points):
    """How many pieces a set of points falls into, a point touching its eight neighbours."""
    left, count = set(points), 0
    while left:
        count += 1
        todo = [left.pop()]
        while todo:
            px, py = todo.pop()
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    neighbour = (px + dx, py + dy)
                    if neighbour in left:
                        left.remove(neighbour)
                        todo.append(neighbour)
    return count


def write_png(shot, path):
    """A shot as a PNG file, for a person to look at what a test saw."""
    width, height = shot.size
    rows = bytearray()
    for y in range(height):
        line = shot.data[y * shot.stride:y * shot.stride + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows += b"\0" + rgb

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))


def changed_pixels(shot, before, box):
    """How many pixels differ from an earlier shot (inside a box, outside it)."""
    inside = outside = 0
    left, top, width, height = box
    for y in range(shot.size[1]):
        start, end = y * shot.stride, (y + 1) * shot.stride
        if shot.data[start:end] == before.data[start:end]:
            continue
        for x in range(shot.size[0]):
            at = start + x * 4
            if shot.data[at:at + 3] != before.data[at:at + 3]:
                if left <= x < left + width and top <= y < top + height:
                    inside += 1
                else:
                    outside += 1
    return inside, outside
