"""A model of an 80 x 25 PC text screen driven the way a DOS ANSI driver
drives it, used to check and to render the installation's .ans pictures.

Semantics: a character written in column 80 moves the cursor to column 1 of
the next row at once; a line feed or a wrap below row 25 scrolls the whole
screen up one row; ESC[2J clears the screen and homes the cursor. Only the
sequences such a driver knows are accepted: ESC[row;colH and f, ESC[nA..D,
ESC[s and u, ESC[2J, ESC[K and ESC[m with 0, 1, 5, 7, 30-37 and 40-47.
Anything else is recorded as a problem, as is every event that a picture
shown to a caller with a 24-row terminal must avoid (see `problems`).
"""

ROWS = 25
COLS = 80
LAST_SAFE_ROW = 23  # rows 24 and 25 belong to the sysop's status line
ESC = 0x1B
EOF_BYTE = 0x1A

# ANSI colour digits (black red green yellow blue magenta cyan white) against
# the PC's colour numbers (black blue green cyan red magenta brown white).
# The mapping is its own inverse.
ANSI_TO_PC = (0, 4, 2, 6, 1, 5, 3, 7)
PC_TO_ANSI = ANSI_TO_PC

# CP437 to Unicode for the bytes 0x20..0xFF (0x7F is the house glyph).
_CP437_HIGH = (
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0"
)


def cp437_char(byte):
    """The Unicode character a PC shows for a CP437 byte of 0x20 or more."""
    if byte < 0x7F:
        return chr(byte)
    if byte == 0x7F:
        return "⌂"
    return _CP437_HIGH[byte - 0x80]


class Cell:
    __slots__ = ("byte", "fg", "bg", "blink", "drawn")

    def __init__(self):
        self.byte = 0x20
        self.fg = 7
        self.bg = 0
        self.blink = False
        self.drawn = False  # written by the file (not merely cleared)


class Screen:
    """Interprets a byte stream. `problems` lists (byte offset, text)."""

    def __init__(self):
        self.cells = [[Cell() for _ in range(COLS)] for _ in range(ROWS)]
        self.row = 1
        self.col = 1
        self.saved = (1, 1)
        self.fg = 7
        self.bg = 0
        self.bold = False
        self.blink = False
        self.reverse = False
        self.problems = []
        self.scrolls = 0
        self._offset = 0

    # -- helpers -----------------------------------------------------------
    def _problem(self, text):
        self.problems.append((self._offset, text))

    def cell(self, row, col):
        return self.cells[row - 1][col - 1]

    def _colours(self):
        fg = self.fg + (8 if self.bold else 0)
        bg = self.bg
        if self.reverse:
            fg, bg = bg, self.fg
        return fg, bg

    def _scroll(self):
        self.scrolls += 1
        self._problem("screen scrolls")
        self.cells.pop(0)
        self.cells.append([Cell() for _ in range(COLS)])

    def _line_feed(self):
        if self.row >= LAST_SAFE_ROW:
            self._problem("line end on row %d" % self.row)
        if self.row == ROWS:
            self._scroll()
        else:
            self.row += 1

    def _put(self, byte):
        if self.row > LAST_SAFE_ROW:
            self._problem("draws on row %d" % self.row)
        if self.col == COLS:
            # Terminals disagree on what follows a character in column 80,
            # so the pictures never write there.
            self._problem("draws in column 80 of row %d" % self.row)
        c = self.cell(self.row, self.col)
        c.byte = byte
        c.fg, c.bg = self._colours()
        c.blink = self.blink
        c.drawn = True
        if self.col == COLS:
            self.col = 1
            if self.row == ROWS:
                self._scroll()
            else:
                self.row += 1
        else:
            self.col += 1

    def _clear(self):
        self.cells = [[Cell() for _ in range(COLS)] for _ in range(ROWS)]
        self.row, self.col = 1, 1

    # -- sequences ---------------------------------------------------------
    def _csi(self, params, final):
        text = params.decode("ascii", "replace")
        if text and not all(ch.isdigit() or ch == ";" for ch in text):
            self._problem("unknown sequence ESC[%s%s" % (text, chr(final)))
            return
        nums = [int(p) if p else 0 for p in text.split(";")] if text else []

        def arg(i, default):
            return nums[i] if len(nums) > i and nums[i] > 0 else default

        f = chr(final)
        if f in "Hf":
            self.row = min(max(arg(0, 1), 1), ROWS)
            self.col = min(max(arg(1, 1), 1), COLS)
        elif f == "A":
            self.row = max(self.row - arg(0, 1), 1)
        elif f == "B":
            self.row = min(self.row + arg(0, 1), ROWS)
        elif f == "C":
            self.col = min(self.col + arg(0, 1), COLS)
        elif f == "D":
            self.col = max(self.col - arg(0, 1), 1)
        elif f == "s" and not nums:
            self.saved = (self.row, self.col)
        elif f == "u" and not nums:
            self.row, self.col = self.saved
        elif f == "J" and nums == [2]:
            self._clear()
        elif f == "K" and nums in ([], [0]):
            if self.row > LAST_SAFE_ROW:
                self._problem("erases on row %d" % self.row)
            fg, bg = self._colours()
            for col in range(self.col, COLS + 1):
                c = self.cell(self.row, col)
                c.byte, c.fg, c.bg, c.blink, c.drawn = 0x20, fg, bg, False, True
        elif f == "m":
            for n in nums or [0]:
                if n == 0:
                    self.fg, self.bg = 7, 0
                    self.bold = self.blink = self.reverse = False
                elif n == 1:
                    self.bold = True
                elif n == 5:
                    self.blink = True
                elif n == 7:
                    self.reverse = True
                elif 30 <= n <= 37:
                    self.fg = ANSI_TO_PC[n - 30]
                elif 40 <= n <= 47:
                    self.bg = ANSI_TO_PC[n - 40]
                else:
                    self._problem("unknown colour attribute %d" % n)
        else:
            self._problem("unknown sequence ESC[%s%s" % (text, f))

    def feed(self, data):
        """Interprets `data` (bytes) as sent to the caller."""
        i = 0
        n = len(data)
        while i < n:
            self._offset = i
            b = data[i]
            if b == ESC:
                if i + 1 >= n or data[i + 1] != ord("["):
                    self._problem("ESC not followed by [")
                    i += 1
                    continue
                j = i + 2
                while j < n and (0x30 <= data[j] <= 0x3F):
                    j += 1
                if j >= n or not (0x40 <= data[j] <= 0x7E):
                    self._problem("unterminated escape sequence")
                    return self
                self._csi(data[i + 2:j], data[j])
                i = j + 1
                continue
            if b == 0x0D:
                self.col = 1
            elif b == 0x0A:
                self._line_feed()
            elif b < 0x20:
                self._problem("control byte %d" % b)
            else:
                self._put(b)
            i += 1
        return self

    # -- views -------------------------------------------------------------
    def text_rows(self):
        """The screen as 25 Unicode strings of 80 characters."""
        return ["".join(cp437_char(c.byte) for c in row) for row in self.cells]


def screen_file_bytes(data):
    """The bytes of a screen file that actually reach a caller: the display
    routine never sends a file's last byte, which is why each picture ends
    with the DOS end-of-file byte 26."""
    return data[:-1]


def interpret_file(data):
    return Screen().feed(screen_file_bytes(data))
