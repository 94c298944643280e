"""Pictures of the game for the README, made from a real session: the built
door is started as a BBS starts it, a scripted caller plays a whole game
(one that wins the BBS Bowl) in an 80 x 25 ANSI terminal, and the terminal
is drawn as a sysop sees it in a CP437 terminal, in the 16 PC colours.

Usage: python3 scripts/pictures.py [OUTPUT FOLDER]   (default docs/)
GORVANT_BIN names the executable (default build/gorvant).
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

from PIL import Image, ImageDraw, ImageFont  # noqa: E402

import dropfixtures as fx  # noqa: E402
from harness import GORVANT, Caller, DoorFolder, door_env  # noqa: E402

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
CELL_W, CELL_H, FONT_SIZE = 10, 20, 16

# The PC text colours as a VGA draws them; pyte names the eight ANSI colours
# and marks the bright ones with bold.
PALETTE = {
    "black": ((0, 0, 0), (85, 85, 85)),
    "red": ((170, 0, 0), (255, 85, 85)),
    "green": ((0, 170, 0), (85, 255, 85)),
    "brown": ((170, 85, 0), (255, 255, 85)),
    "blue": ((0, 0, 170), (85, 85, 255)),
    "magenta": ((170, 0, 170), (255, 85, 255)),
    "cyan": ((0, 170, 170), (85, 255, 255)),
    "white": ((170, 170, 170), (255, 255, 255)),
}


def colour(name, bright, default="white"):
    if name == "default":
        name = default
    return PALETTE.get(name, PALETTE[default])[1 if bright else 0]


def draw_block(draw, ch, x, y, fg):
    """Block elements drawn as rectangles, so that pictures made of them
    have no seams between cells."""
    boxes = {
        "\u2588": (0, 0, CELL_W, CELL_H),
        "\u2580": (0, 0, CELL_W, CELL_H // 2),
        "\u2584": (0, CELL_H // 2, CELL_W, CELL_H),
        "\u258c": (0, 0, CELL_W // 2, CELL_H),
        "\u2590": (CELL_W // 2, 0, CELL_W, CELL_H),
    }
    box = boxes.get(ch)
    if not box:
        return False
    draw.rectangle((x + box[0], y + box[1], x + box[2] - 1, y + box[3] - 1), fill=fg)
    return True


def render(screen, path):
    font = ImageFont.truetype(FONT, FONT_SIZE)
    image = Image.new("RGB", (80 * CELL_W, 25 * CELL_H), (0, 0, 0))
    draw = ImageDraw.Draw(image)
    for row in range(25):
        line = screen.buffer[row]
        for col in range(80):
            cell = line[col]
            fg = colour(cell.fg, cell.bold)
            bg = colour(cell.bg, False, default="black")
            if cell.reverse:
                fg, bg = bg, fg
            x, y = col * CELL_W, row * CELL_H
            draw.rectangle((x, y, x + CELL_W - 1, y + CELL_H - 1), fill=bg)
            ch = cell.data or " "
            if ch != " " and not draw_block(draw, ch, x, y, fg):
                draw.text((x, y + 1), ch, font=font, fill=fg)
    image.save(path, optimize=True)


def main(out):
    os.makedirs(out, exist_ok=True)
    folder = DoorFolder()
    try:
        # A season near its end: John Carter needs one good game for the Bowl.
        folder.set_ledger([("Ann Lee", 640, "12-10-2026"), ("Bob Stone", 410, "12-11-2026"),
                           ("Cleo Park", 250, "12-09-2026"), ("John Carter", 820, "12-11-2026"),
                           ("Dan Ortiz", 90, "12-08-2026")])
        subprocess.run([GORVANT, "--bulletins", folder.path], check=True, env=door_env(),
                       stdout=subprocess.DEVNULL)
        node = folder.node_dir(1)
        cfg = folder.config(fx.door_sys(node))
        caller = Caller(folder, cfg)
        shots = {}
        questions = lambda: sum(1 for kind, _ in caller.log if kind == "question")  # noqa: E731

        def take(name):
            if name not in shots:
                render(caller.screen, os.path.join(out, f"{name}.png"))
                shots[name] = caller.text()

        def watch(c):
            text, row20, asked = c.text(), c.row(20), questions()
            if asked == 0 and c.pause_shown() and "Welcome to Gorvant" not in text:
                take("title")
            if asked == 5 and "Answer T/F/Q ?" in row20 and "Right" not in row20:
                take("field")
            if asked >= 5 and "Right" in row20:
                take("verdict")
            if asked == 16 and "Top Ten Scores" in text and c.pause_shown():
                take("topten")
            if asked == 16 and c.pause_shown() and "BBS Bowl" in text and "Top Ten" not in text:
                take("bowl")
            return False

        caller.play(stop=watch, top_ten="Y")
        caller.wait_exit(30)
        missing = {"title", "field", "verdict", "topten", "bowl"} - set(shots)
        if missing:
            raise SystemExit(f"pictures not taken: {sorted(missing)}\n{caller.dump()}")
        for name in sorted(shots):
            print(os.path.join(out, f"{name}.png"))
    finally:
        folder.cleanup()


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "docs"))
