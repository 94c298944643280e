#!/usr/bin/env python3
"""Shows what a caller sees of a screen file.

    render_ans.py FILE.ans [OUT.png]

Without OUT.png (or without the Pillow library) the screen is printed as
text, one line per row, CP437 turned into Unicode. With OUT.png it is drawn
in the 16 PC colours (blinking cells drawn as shown in their "on" phase).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from dosansi import COLS, ROWS, cp437_char, interpret_file  # noqa: E402

PALETTE = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170),
    (170, 0, 0), (170, 0, 170), (170, 85, 0), (170, 170, 170),
    (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255),
    (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
]

# CP437 line-drawing glyphs: arms (up, down, left, right), 1 single, 2 double
BOX = {
    0xB3: (1, 1, 0, 0), 0xB4: (1, 1, 1, 0), 0xB5: (1, 1, 2, 0),
    0xB6: (2, 2, 1, 0), 0xB7: (0, 2, 1, 0), 0xB8: (0, 1, 2, 0),
    0xB9: (2, 2, 2, 0), 0xBA: (2, 2, 0, 0), 0xBB: (0, 2, 2, 0),
    0xBC: (2, 0, 2, 0), 0xBD: (2, 0, 1, 0), 0xBE: (1, 0, 2, 0),
    0xBF: (0, 1, 1, 0), 0xC0: (1, 0, 0, 1), 0xC1: (1, 0, 1, 1),
    0xC2: (0, 1, 1, 1), 0xC3: (1, 1, 0, 1), 0xC4: (0, 0, 1, 1),
    0xC5: (1, 1, 1, 1), 0xC6: (1, 1, 0, 2), 0xC7: (2, 2, 0, 1),
    0xC8: (2, 0, 0, 2), 0xC9: (0, 2, 0, 2), 0xCA: (2, 0, 2, 2),
    0xCB: (0, 2, 2, 2), 0xCC: (2, 2, 0, 2), 0xCD: (0, 0, 2, 2),
    0xCE: (2, 2, 2, 2), 0xCF: (1, 0, 2, 2), 0xD0: (2, 0, 1, 1),
    0xD1: (0, 1, 2, 2), 0xD2: (0, 2, 1, 1), 0xD3: (2, 0, 0, 1),
    0xD4: (1, 0, 0, 2), 0xD5: (0, 1, 0, 2), 0xD6: (0, 2, 0, 1),
    0xD7: (2, 2, 1, 1), 0xD8: (1, 1, 2, 2), 0xD9: (1, 0, 1, 0),
    0xDA: (0, 1, 0, 1),
}


def draw_box(draw, x, y, arms, colour):
    cx, cy = x + CW // 2 - 1, y + CH // 2 - 1
    up, down, left, right = arms
    for kind, x0, y0, x1, y1, vert in (
        (up, cx, y, cx, cy, True), (down, cx, cy, cx, y + CH - 1, True),
        (left, x, cy, cx, cy, False), (right, cx, cy, x + CW - 1, cy, False),
    ):
        if not kind:
            continue
        offsets = (-2, 2) if kind == 2 else (0,)
        for off in offsets:
            if vert:
                draw.rectangle([x0 + off, min(y0, y1), x0 + off + 1, max(y0, y1) + 1], fill=colour)
            else:
                draw.rectangle([min(x0, x1), y0 + off, max(x0, x1) + 1, y0 + off + 1], fill=colour)


FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
CW, CH = 10, 20


def render_png(screen, path, rows=ROWS):
    from PIL import Image, ImageDraw, ImageFont

    img = Image.new("RGB", (COLS * CW, rows * CH), PALETTE[0])
    draw = ImageDraw.Draw(img)
    font = ImageFont.truetype(FONT_FILE, 16)
    for r in range(rows):
        for c in range(COLS):
            cell = screen.cells[r][c]
            x, y = c * CW, r * CH
            fg, bg = PALETTE[cell.fg], PALETTE[cell.bg]
            draw.rectangle([x, y, x + CW - 1, y + CH - 1], fill=bg)
            b = cell.byte
            shade = {0xB0: 0.25, 0xB1: 0.5, 0xB2: 0.75}
            if b == 0xDB:
                draw.rectangle([x, y, x + CW - 1, y + CH - 1], fill=fg)
            elif b == 0xDC:
                draw.rectangle([x, y + CH // 2, x + CW - 1, y + CH - 1], fill=fg)
            elif b == 0xDF:
                draw.rectangle([x, y, x + CW - 1, y + CH // 2 - 1], fill=fg)
            elif b == 0xDD:
                draw.rectangle([x, y, x + CW // 2 - 1, y + CH - 1], fill=fg)
            elif b == 0xDE:
                draw.rectangle([x + CW // 2, y, x + CW - 1, y + CH - 1], fill=fg)
            elif b in BOX:
                draw_box(draw, x, y, BOX[b], fg)
            elif b in shade:
                k = shade[b]
                mix = tuple(int(bg[i] * (1 - k) + fg[i] * k) for i in range(3))
                draw.rectangle([x, y, x + CW - 1, y + CH - 1], fill=mix)
            elif b != 0x20:
                draw.text((x, y + 1), cp437_char(b), font=font, fill=fg)
    img.save(path)


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    with open(argv[1], "rb") as fh:
        screen = interpret_file(fh.read())
    if len(argv) > 2:
        try:
            render_png(screen, argv[2])
            return 0
        except ImportError:
            print("Pillow is not installed: text dump follows", file=sys.stderr)
    for i, line in enumerate(screen.text_rows(), start=1):
        print("%2d|%s|" % (i, line))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
