"""Small drawing kit for 80-column CP437 ANSI pictures: a text canvas of
coloured cells, "pixel" drawing with half blocks (two pixels per cell, one
above the other), a block-letter font, and a serialiser that writes only
sequences a DOS ANSI driver knows, places every row with ESC[row;colH, never
writes a line end, and ends the file with the DOS end-of-file byte 26.
"""

import os
import re

from dosansi import COLS, PC_TO_ANSI, cp437_char

PICTURE_ROWS = 22  # row 23 is the pause prompt's; rows 24-25 the sysop's

_TO_CP437 = {cp437_char(b): b for b in range(0x20, 0x100)}

FULL, LOWER, UPPER, LEFT, RIGHT = 0xDB, 0xDC, 0xDF, 0xDD, 0xDE


def cp437(text):
    """Encodes text written with the Unicode look-alikes of CP437 glyphs."""
    try:
        return bytes(_TO_CP437[ch] for ch in text)
    except KeyError as err:
        raise ValueError("no CP437 glyph for %r in %r" % (err.args[0], text))


class Canvas:
    """Rows 1..PICTURE_ROWS, columns 1..79 (column 80 is never written).
    A cell is None (untouched: stays as the cleared screen) or a tuple
    (byte, fg, bg, blink)."""

    def __init__(self):
        self.cells = [[None] * (COLS + 1) for _ in range(PICTURE_ROWS + 1)]
        # cells where a pixel image put two bright colours one above the
        # other: a cell has only one bright colour, so the lower went dim
        self.dimmed = []

    def inside(self, row, col):
        return 1 <= row <= PICTURE_ROWS and 1 <= col <= COLS - 1

    def put(self, row, col, byte, fg=7, bg=0, blink=False):
        if not self.inside(row, col):
            raise ValueError("cell (%d, %d) is outside the picture" % (row, col))
        self.cells[row][col] = (byte, fg, bg, blink)

    def bg_at(self, row, col):
        cell = self.cells[row][col]
        return 0 if cell is None else cell[2]

    def text(self, row, col, text, fg=7, bg=None, blink=False):
        """Writes text; bg None keeps each cell's present background."""
        for i, byte in enumerate(cp437(text)):
            b = self.bg_at(row, col + i) if bg is None else bg
            self.put(row, col + i, byte, fg, b, blink)

    def centre(self, row, text, fg=7, bg=None, blink=False, left=1, right=79):
        col = left + (right - left + 1 - len(text)) // 2
        self.text(row, col, text, fg, bg, blink)
        return col

    def fill(self, row, col, width, byte=0x20, fg=7, bg=0):
        for c in range(col, col + width):
            self.put(row, c, byte, fg, bg)

    def spans(self, row, col, parts, bg=None):
        """Writes (text, fg) pieces one after another; returns next column."""
        for text, fg in parts:
            self.text(row, col, text, fg, bg)
            col += len(text)
        return col

    # -- half-block pixels ---------------------------------------------------
    def pixels(self, row, col, image):
        """Draws a pixel image (list of lists of colour or None) with its top
        left pixel at the top half of cell (row, col)."""
        height = len(image)
        width = max(len(line) for line in image)
        for y in range(0, height, 2):
            for x in range(width):
                top = image[y][x] if x < len(image[y]) else None
                bottom = None
                if y + 1 < height and x < len(image[y + 1]):
                    bottom = image[y + 1][x]
                if top is None and bottom is None:
                    continue
                r, c = row + y // 2, col + x
                under = self.bg_at(r, c)
                top = under if top is None else top
                bottom = under if bottom is None else bottom
                if top == bottom:
                    if top <= 7:
                        self.put(r, c, 0x20, 7, top)
                    else:
                        self.put(r, c, FULL, top, under)
                elif bottom <= 7:
                    self.put(r, c, UPPER, top, bottom)
                elif top <= 7:
                    self.put(r, c, LOWER, bottom, top)
                else:  # two bright colours: the lower one goes dim
                    self.put(r, c, UPPER, top, bottom - 8)
                    self.dimmed.append((r, c))

    # -- output -----------------------------------------------------------------
    def to_ans(self):
        out = bytearray(b"\x1b[0m")
        state = (7, 0, False)

        def sgr(fg, bg, blink):
            parts = ["0"]
            if fg >= 8:
                parts.append("1")
            if blink:
                parts.append("5")
            parts.append("3%d" % PC_TO_ANSI[fg & 7])
            parts.append("4%d" % PC_TO_ANSI[bg])
            return ("\x1b[" + ";".join(parts) + "m").encode("ascii")

        for row in range(1, PICTURE_ROWS + 1):
            line = self.cells[row]
            used = [c for c in range(1, COLS) if line[c] is not None]
            if not used:
                continue
            col = used[0]
            out += b"\x1b[%d;%dH" % (row, col)
            last = used[-1]
            while col <= last:
                cell = line[col]
                if cell is None:
                    run = col
                    while run <= last and line[run] is None:
                        run += 1
                    gap = run - col
                    if gap >= 4:
                        out += b"\x1b[%dC" % gap
                        col = run
                        continue
                    cell = (0x20, state[0], 0, False)
                byte, fg, bg, blink = cell
                if byte == 0x20:  # a blank shows only its background
                    want = (state[0], bg, state[2])
                    if want != state:
                        out += sgr(*want)
                        state = want
                else:
                    want = (fg, bg, blink)
                    if want != state:
                        out += sgr(*want)
                        state = want
                out.append(byte)
                col += 1
        out += b"\x1b[0m\x1a"
        return bytes(out)


# -- block letters ------------------------------------------------------------
# 10 pixels high (five text rows); '#' is a pixel.
FONT = {
    "A": [".#####.", "#######", "##...##", "##...##", "#######",
          "#######", "##...##", "##...##", "##...##", "##...##"],
    "B": ["######.", "#######", "##...##", "##..##.", "######.",
          "#######", "##...##", "##...##", "#######", "######."],
    "G": [".######", "#######", "##.....", "##.....", "##..###",
          "##..###", "##...##", "##...##", "#######", ".######"],
    "I": ["######", "######", "..##..", "..##..", "..##..",
          "..##..", "..##..", "..##..", "######", "######"],
    "L": ["##.....", "##.....", "##.....", "##.....", "##.....",
          "##.....", "##.....", "##.....", "#######", "#######"],
    "N": ["##...##", "###..##", "####.##", "#######", "##.####",
          "##..###", "##...##", "##...##", "##...##", "##...##"],
    "O": [".#####.", "#######", "##...##", "##...##", "##...##",
          "##...##", "##...##", "##...##", "#######", ".#####."],
    "R": ["######.", "#######", "##...##", "##...##", "#######",
          "######.", "##..##.", "##..###", "##...##", "##...##"],
    "S": [".######", "#######", "##.....", "##.....", "######.",
          ".######", ".....##", ".....##", "#######", "######."],
    "T": ["#######", "#######", "..###..", "..###..", "..###..",
          "..###..", "..###..", "..###..", "..###..", "..###.."],
    "V": ["##...##", "##...##", "##...##", "##...##", "##...##",
          "##...##", ".##.##.", ".#####.", "..###..", "...#..."],
    "W": ["##...##", "##...##", "##...##", "##...##", "##...##",
          "##.#.##", "#######", "#######", "###.###", "##...##"],
    " ": ["...."] * 10,
}


def word_width(word, gap=2):
    return sum(len(FONT[ch][0]) for ch in word) + gap * (len(word) - 1)


def word_image(word, colours, gap=2, shadow=None):
    """A pixel image of the word; colours[y] colours pixel row y. With a
    shadow colour, a one-pixel drop shadow is added down and to the right."""
    width = word_width(word, gap) + (1 if shadow is not None else 0)
    height = 10 + (1 if shadow is not None else 0)
    image = [[None] * width for _ in range(height)]
    x0 = 0
    for ch in word:
        glyph = FONT[ch]
        for y, line in enumerate(glyph):
            for x, mark in enumerate(line):
                if mark == "#":
                    if shadow is not None:
                        image[y + 1][x0 + x + 1] = shadow
        x0 += len(glyph[0]) + gap
    x0 = 0
    for ch in word:
        glyph = FONT[ch]
        for y, line in enumerate(glyph):
            for x, mark in enumerate(line):
                if mark == "#":
                    image[y][x0 + x] = colours[y]
        x0 += len(glyph[0]) + gap
    if height % 2:
        image.append([None] * width)
    return image


def blank_image(width, height):
    return [[None] * width for _ in range(height)]


def sprite(lines, key):
    """A pixel image from strings: each character is looked up in key
    (a dict of character to colour); '.' and unknown characters are clear."""
    return [[key.get(ch) for ch in line] for line in lines]


FOOTBALL_KEY = {"b": 6, "r": 4, "w": 15, "h": 12}

FOOTBALL_SMALL = [  # 11 x 6
    "...bbbbb...",
    ".bbwbwbwbb.",
    "bbbwwwwwbbb",
    "bbbwbwbwbbb",
    ".bbbbbbbbb.",
    "...bbbbb...",
]

FOOTBALL_LARGE = [  # 18 x 8
    "......bbbbbb......",
    "...bbbbwbwbwbbb...",
    ".bbbbbbwwwwwbbbbb.",
    "bwbbbbbbbbbbbbbbwb",
    "bwbbbbbbbbbbbbbbwb",
    ".rbbbbbbbbbbbbbbr.",
    "...rrbbbbbbbbrr...",
    "......rrrrrr......",
]


def build_version(source):
    """The version in the project line of the build's CMakeLists.txt in the
    source folder: what the door reports with --version. The title picture
    shows it, so the two never disagree."""
    with open(os.path.join(source, "CMakeLists.txt")) as fh:
        m = re.search(r"^project\(\s*gorvant\s+VERSION\s+([0-9.]+)", fh.read(), re.M)
    if not m:
        raise ValueError("no 'project(gorvant VERSION x.y' line in CMakeLists.txt")
    return m.group(1)
