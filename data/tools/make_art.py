#!/usr/bin/env python3
"""Generates the installation's four screen files in data/:

    Gorvant.ans   the title screen
    Hints.ans     how to play
    Foot.ans      the football field that the game draws on
    Winbowl.ans   the BBS Bowl victory picture

Run it from anywhere: python3 data/tools/make_art.py
Each picture uses rows 1 to 22 only (row 23 is where the pause prompt
appears), never column 80, and ends with byte 26.
"""

import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from artkit import (  # noqa: E402
    FOOTBALL_KEY, FOOTBALL_LARGE, FOOTBALL_SMALL, LEFT, LOWER, RIGHT, UPPER,
    Canvas, blank_image, build_version, sprite, word_image, word_width,
)

DATA = os.path.dirname(HERE)
SOURCE = os.path.dirname(DATA)

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DGREY, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)

# ---------------------------------------------------------------------------
# The field. The game writes over it at fixed places:
#   rows 5-7, columns 5-8 and 70-74: the two scoreboard corners (on green)
#   row 6, columns 36-44: "Game Over" at the end
#   row 7: the possession arrows (columns 5-8, 70-73) and the ball marker,
#          two cells wide, at the marker columns below
#   rows 16-21: quarter, whose ball, question, prompt, verdict, play text
#   row 23: the pause prompt
CALLER_MARKERS = (14, 20, 26, 32, 38, 44, 50, 55, 60)
PUTER_MARKERS = (63, 58, 53, 47, 41, 35, 29, 23, 17)
# A yard line stands in the one free column between the caller's place and
# Puter's place for the same spot: 10, 20, ... 50 ... 20, 10.
YARD_LINES = tuple(c + 2 for c in CALLER_MARKERS)  # 16, 22, ... 57, 62
YARD_NUMBERS = ("10", "20", "30", "40", "50", "40", "30", "20", "10")
LEFT_GOAL, RIGHT_GOAL = 10, 67
FIELD_LEFT, FIELD_RIGHT = 3, 74  # end zones 3-9 and 68-74, seven columns each
# the banner and the key line are centred over the field with its sidelines
PICTURE_LEFT, PICTURE_RIGHT = FIELD_LEFT - 1, FIELD_RIGHT + 1
FIELD_TOP, FIELD_BOTTOM = 5, 14
BALL_ROW = 7


def make_foot():
    cv = Canvas()
    # stadium banner, rows 1-3, as wide as the field; the two sides' labels
    # keep the same margin from its ends
    width = PICTURE_RIGHT - PICTURE_LEFT + 1
    cv.fill(1, PICTURE_LEFT, width, LOWER, BLUE, BLACK)
    cv.fill(2, PICTURE_LEFT, width, 0x20, WHITE, BLUE)
    cv.fill(3, PICTURE_LEFT, width, UPPER, BLUE, BLACK)
    margin = 2
    cv.spans(2, PICTURE_LEFT + margin, [("YOU ", LCYAN), ("═══»", CYAN)], bg=BLUE)
    puter = "«═══ PUTER"
    cv.spans(2, PICTURE_RIGHT - margin - len(puter) + 1, [("«═══", LRED), (" PUTER", LRED)], bg=BLUE)
    title = "  GORVANT TRIVIA STADIUM  "
    col = cv.centre(2, title, YELLOW, BLUE, left=PICTURE_LEFT, right=PICTURE_RIGHT)
    cv.text(2, col - 3, "░▒▓", CYAN, BLUE)
    cv.text(2, col + len(title), "▓▒░", CYAN, BLUE)

    # sidelines and end lines in white around the green
    cv.fill(FIELD_TOP - 1, FIELD_LEFT - 1, FIELD_RIGHT - FIELD_LEFT + 3,
            LOWER, WHITE, BLACK)
    cv.fill(FIELD_BOTTOM + 1, FIELD_LEFT - 1, FIELD_RIGHT - FIELD_LEFT + 3,
            UPPER, WHITE, BLACK)
    for row in range(FIELD_TOP, FIELD_BOTTOM + 1):
        cv.put(row, FIELD_LEFT - 1, RIGHT, WHITE, BLACK)
        cv.put(row, FIELD_RIGHT + 1, LEFT, WHITE, BLACK)
        cv.fill(row, FIELD_LEFT, FIELD_RIGHT - FIELD_LEFT + 1, 0x20, WHITE, GREEN)
        cv.text(row, LEFT_GOAL, "║", WHITE, GREEN)
        cv.text(row, RIGHT_GOAL, "║", WHITE, GREEN)
        for col in YARD_LINES:
            cv.text(row, col, "│", WHITE, GREEN)

    # hash marks between the yard lines, off the ball row
    for row in (9, 11):
        for col in range(LEFT_GOAL + 1, RIGHT_GOAL):
            if col not in YARD_LINES:
                cv.text(row, col, "·", LGREEN, GREEN)

    # yard numbers near both sidelines, split by their line: 1│0
    for row in (FIELD_TOP, FIELD_BOTTOM):
        for col, number in zip(YARD_LINES, YARD_NUMBERS):
            cv.text(row, col - 1, number[0], WHITE, GREEN)
            cv.text(row, col + 1, number[1], WHITE, GREEN)

    # midfield emblem: a small football on the 50
    cv.pixels(9, 35, sprite(FOOTBALL_SMALL, FOOTBALL_KEY))
    cv.text(12, 37, "GORVANT", YELLOW, GREEN)

    # end zone lettering below the scoreboard corners
    for i, ch in enumerate("GORVANT"):
        cv.text(8 + i, (FIELD_LEFT + LEFT_GOAL - 1) // 2, ch, YELLOW, GREEN)
    for i, ch in enumerate("PUTER"):
        cv.text(9 + i, (RIGHT_GOAL + 1 + FIELD_RIGHT) // 2, ch, LRED, GREEN)

    # the game's own corners, kept green and empty for its texts
    for row in range(FIELD_TOP, BALL_ROW + 1):
        cv.fill(row, 5, 4, 0x20, WHITE, GREEN)
        cv.fill(row, 70, 5, 0x20, WHITE, GREEN)
    # the ball row: only the yard lines and goal lines show on it
    for col in range(FIELD_LEFT, FIELD_RIGHT + 1):
        if col not in YARD_LINES and col not in (LEFT_GOAL, RIGHT_GOAL):
            cv.put(BALL_ROW, col, 0x20, WHITE, GREEN)

    # a key reminder under the game's text rows, centred under the field
    keys = [
        ("T", YELLOW), (" = True", GREY), ("     ", GREY),
        ("F", YELLOW), (" = False", GREY), ("     ", GREY),
        ("Q", YELLOW), (" = Quit the game", GREY),
    ]
    length = sum(len(text) for text, _ in keys)
    cv.spans(22, PICTURE_LEFT + (PICTURE_RIGHT - PICTURE_LEFT + 1 - length) // 2, keys, bg=BLACK)
    return cv


# ---------------------------------------------------------------------------
def frame(cv, top, left, bottom, right, fg, double=True):
    h, v, corners = ("═", "║", "╔╗╚╝") if double else ("─", "│", "┌┐└┘")
    cv.text(top, left, corners[0] + h * (right - left - 1) + corners[1], fg)
    cv.text(bottom, left, corners[2] + h * (right - left - 1) + corners[3], fg)
    for row in range(top + 1, bottom):
        cv.text(row, left, v, fg)
        cv.text(row, right, v, fg)


GOALPOST = [
    ".y............y.",
    ".y............y.",
    ".y.....bb.....y.",
    ".y....bwwb....y.",
    ".y.....bb.....y.",
    ".yyyyyyyyyyyyyy.",
    ".......yy.......",
    ".......yy.......",
]
GOALPOST_KEY = {"y": YELLOW, "b": BROWN, "w": WHITE}


def make_title():
    cv = Canvas()
    frame(cv, 1, 1, 22, 79, BLUE)
    gold = [YELLOW] * 5 + [BROWN] * 5
    word = "GORVANT"
    width = word_width(word) + 1
    cv.pixels(3, 1 + (79 - width) // 2, word_image(word, gold, shadow=RED))

    col = cv.centre(9, "  T  R  I  V  I  A  ", WHITE)
    cv.text(9, col - 16, "░░▒▒▓▓██████████", CYAN)
    cv.text(9, col + 20, "██████████▓▓▒▒░░", CYAN)

    cv.pixels(11, 4, sprite(FOOTBALL_LARGE, FOOTBALL_KEY))
    cv.pixels(11, 61, sprite(GOALPOST, GOALPOST_KEY))
    lines = [
        ("16", " true or false football questions"),
        (" 4", " quarters of play against Puter"),
        (" 7", " points for every touchdown"),
        (" 1", " game a day for every caller"),
    ]
    for i, (num, rest) in enumerate(lines):
        cv.spans(11 + i, 23, [(num, YELLOW), (rest, LCYAN)])

    cv.text(16, 3, "─" * 75, BLUE)
    cv.centre(17, "Drive the length of the field with your football smarts!", LGREEN)
    cv.spans(19, 17, [
        ("The first player to reach ", WHITE), ("$1000", YELLOW),
        (" wins the ", WHITE), ("BBS BOWL", LMAGENTA), ("!", WHITE),
    ])
    cv.text(21, 4, "The Football Trivia Door", DGREY)
    version = "Version " + build_version(SOURCE)
    cv.text(21, 77 - len(version), version, DGREY)  # two blanks inside the frame, as on the left
    return cv


def make_hints():
    cv = Canvas()
    frame(cv, 1, 1, 22, 79, CYAN)
    cv.centre(1, " HOW TO PLAY GORVANT TRIVIA ", YELLOW, BLUE)
    sections = [
        ("THE GAME", [
            [("A game is ", GREY), ("16", WHITE), (" true or false questions on football: ", GREY),
             ("4", WHITE), (" quarters", GREY)],
            [("of ", GREY), ("4", WHITE), (" plays each, against the computer team, ", GREY),
             ("Puter", LRED), (".", GREY)],
            [("Press ", GREY), ("T", YELLOW), (" for true or ", GREY), ("F", YELLOW),
             (" for false.  Press ", GREY), ("Q", YELLOW), (" to quit the game.", GREY)],
        ]),
        ("THE BALL", [
            [("A right answer keeps the ball for you, or takes it away from Puter.", GREY)],
            [("A wrong answer hands the ball to Puter, or keeps Puter's drive going.", GREY)],
            [("A team that keeps the ball moves it ", GREY), ("10 to 50 yards", WHITE),
             ("; a new drive", GREY)],
            [("starts between its own 10 and 50. You drive right ", GREY), ("->", LCYAN),
             (", Puter left ", GREY), ("<-", LCYAN), (".", GREY)],
            [("A ", GREY), ("touchdown", LGREEN), (" is worth ", GREY), ("7 points", WHITE),
             ("; the scorer restarts from its own 20.", GREY)],
        ]),
        ("MONEY AND THE BBS BOWL", [
            [("A win pays ", GREY), ("$10", YELLOW),
             (" for every point you win by (21 to 7 pays ", GREY), ("$140", YELLOW), (").", GREY)],
            [("A tie or a loss still pays ", GREY), ("$10", YELLOW),
             (". Quitting pays nothing.", GREY)],
            [("The first player to reach ", GREY), ("$1000", YELLOW), (" wins the ", GREY),
             ("BBS BOWL", LMAGENTA), (" and is named", GREY)],
            [("on every caller's welcome screen. Then a new season begins.", GREY)],
            [("You may play ", GREY), ("once a day", WHITE),
             (", even if you quit or leave a game early.", GREY)],
            [("The richest players are shown on the ", GREY), ("Top Ten", WHITE),
             (" list.", GREY)],
        ]),
    ]
    row = 3
    for heading, lines in sections:
        cv.spans(row, 4, [("■ ", LCYAN), (heading, YELLOW)])
        row += 1
        for parts in lines:
            end = cv.spans(row, 6, parts)
            assert end <= 77, "hint line too long: %r" % (parts,)
            row += 1
        row += 1
    return cv


def trophy_image():
    width, height = 24, 32
    img = blank_image(width, height)
    cx = width // 2  # the cup's centre lies between cx - 1 and cx

    def span(y, half, colour_at):
        for x in range(cx - half, cx + half):
            img[y][x] = colour_at(x - (cx - half), 2 * half)

    def metal(i, w):
        if i == 2 or i == 3:
            return WHITE
        if i >= w - 3:
            return BROWN
        return YELLOW

    def bowl_half(y):
        t = (y - 2) / 12
        return max(2, round(8 - 6 * t * t))

    # the cup: rim, then a bowl that narrows to the stem
    span(0, 9, lambda i, w: YELLOW)
    span(1, 9, lambda i, w: BROWN)
    for y in range(2, 15):
        # The highlight's two columns are those of the upper pixel row of
        # the text row: a cell cannot show white above yellow.
        edge = cx - bowl_half(y - y % 2)
        span(y, bowl_half(y),
             lambda i, w, y=y, edge=edge: WHITE if cx - bowl_half(y) + i - edge in (2, 3)
             else (BROWN if i >= w - 3 else YELLOW))
    # handles: a C on each side, from under the rim to the bowl's waist
    for y in range(3, 10):
        img[y][cx - 12] = YELLOW
        img[y][cx + 11] = BROWN
    for x in range(cx - 11, cx - 8):
        img[2][x] = YELLOW
    for x in range(cx + 8, cx + 11):
        img[2][x] = BROWN
    for x in range(cx - 11, cx - 5):
        img[10][x] = YELLOW
    for x in range(cx + 5, cx + 11):
        img[10][x] = BROWN
    # stem and knob
    for y in range(15, 21):
        span(y, 3 if y == 17 else 1, metal)
    # base: a step and a plinth with a plaque
    span(21, 5, metal)
    span(22, 6, metal)
    for y in range(23, 30):
        span(y, 8, lambda i, w: BROWN)
    for y in range(24, 29):
        span(y, 7, lambda i, w: BLACK if 0 < i < w - 1 else YELLOW)
    span(30, 9, lambda i, w: YELLOW)
    span(31, 9, lambda i, w: BROWN)
    return img


def make_bowl():
    cv = Canvas()
    rnd = random.Random(1000)
    sparks = "*+·∙°"
    colours = (LRED, YELLOW, LCYAN, LMAGENTA, LGREEN, WHITE)
    for _ in range(70):
        row, col = rnd.randint(1, 22), rnd.randint(1, 79)
        cv.text(row, col, rnd.choice(sparks), rnd.choice(colours))
    for row in range(4, 20):  # no sparks on the trophy
        cv.fill(row, 3, 26)
    trophy_col = 4
    cv.pixels(4, trophy_col, trophy_image())
    # the plaque's inside: pixels 6 to 17 of the trophy, text row 17
    cv.centre(17, "BBS BOWL", YELLOW, BLACK, left=trophy_col + 6, right=trophy_col + 17)

    right_left, right_right = 30, 79
    for word, row, colours in (("BBS", 2, [LCYAN] * 5 + [CYAN] * 5),
                               ("BOWL", 8, [YELLOW] * 5 + [BROWN] * 5)):
        w = word_width(word) + 1
        col = right_left + (right_right - right_left + 1 - w) // 2
        for r in range(row, row + 6):  # clear the sparks behind the letters
            cv.fill(r, col - 1, w + 2)
        cv.pixels(row, col, word_image(word, colours, shadow=BLUE))

    msg = [
        ("*  C H A M P I O N  *", YELLOW, True),
        None,
        ("Congratulations! Your money has reached $1000", WHITE, False),
        ("and the BBS Bowl trophy is yours to keep.", WHITE, False),
        None,
        ("Every caller will see your name on the", LCYAN, False),
        ("welcome screen until the next Bowl is won.", LCYAN, False),
        ("A new season kicks off now!", LGREEN, False),
    ]
    for i, item in enumerate(msg):
        row = 14 + i
        cv.fill(row, right_left, right_right - right_left + 1)
        if item:
            text, fg, blink = item
            cv.centre(row, text, fg, BLACK, blink, left=right_left, right=right_right)
    return cv


PICTURES = {
    "Gorvant.ans": make_title,
    "Hints.ans": make_hints,
    "Foot.ans": make_foot,
    "Winbowl.ans": make_bowl,
}


def main():
    for name, make in PICTURES.items():
        cv = make()
        if cv.dimmed:
            raise SystemExit("%s: two bright colours in one cell at %s" % (name, cv.dimmed))
        data = cv.to_ans()
        with open(os.path.join(DATA, name), "wb") as fh:
            fh.write(data)
        print("wrote %s (%d bytes)" % (name, len(data)))


if __name__ == "__main__":
    main()
