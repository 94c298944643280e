"""Pictures of the web page for the README: a door folder with a season's
standings, `gorvant --publish` into a web folder, and index.html as headless
Chromium draws it on a desktop (docs/web-desktop.png) and a phone 390 pixels
wide (docs/web-phone.png).

Usage: python3 scripts/web_pictures.py [OUTPUT FOLDER]   (default docs/)
GORVANT_BIN names the executable (default build/gorvant).
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

from harness import GORVANT, DoorFolder, door_env, ledger_bytes  # noqa: E402

PLAYERS = [("Ann Lee", 880, "12-11-2026"), ("Bob Stone", 745, "12-10-2026"),
           ("Carol King", 610, "12-11-2026"), ("Dan Moss", 530, "12-09-2026"),
           ("Eve Park", 470, "12-08-2026"), ("Fay Wong", 400, "12-11-2026"),
           ("Gus Reyes", 310, "12-07-2026"), ("Hal Ortiz", 260, "12-06-2026"),
           ("Ivy Chen", 190, "12-05-2026"), ("Jon Bell", 120, "12-04-2026"),
           ("Kim Ford", 60, "12-03-2026"), ("Lou Diaz", 10, "12-02-2026")]


def main():
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "docs"))
    chromium = shutil.which("chromium")
    if not chromium:
        print("chromium is not installed: the web pictures are not made", file=sys.stderr)
        return 0
    folder = DoorFolder()
    try:
        folder.write("money.dat", ledger_bytes(PLAYERS))
        folder.write("winner.dat", b'"Zed Miller"\r\n')
        folder.write("Bowls.dat", b'3,"11-28-2026"\r\n')
        folder.write("NODE1.CFG", b"DOOR.SYS\r\nThe Gridiron BBS\r\nJane\r\nDoe\r\n")
        web = os.path.join(folder.root, "www")
        os.mkdir(web)
        subprocess.run([GORVANT, "--publish", folder.path, web], check=True, env=door_env(),
                       stdout=subprocess.DEVNULL)
        # Headless Chromium's window is at least 500 pixels wide: the phone's
        # 390 is a frame of that width, and the picture is cut to it.
        with open(os.path.join(web, "phone.html"), "w") as f:
            f.write("<!DOCTYPE html><html><body style='margin:0'><iframe src='index.html' "
                    "width=390 height=1700 style='border:0;display:block'></iframe></body></html>")
        for name, size, page in (("web-desktop.png", "1280,1500", "index.html"),
                                 ("web-phone.png", "500,1700", "phone.html")):
            profile = tempfile.mkdtemp(prefix="gvchrome-")
            try:
                subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu",
                                "--disable-quic", "--no-first-run", "--disable-background-networking",
                                "--disable-component-update", "--disable-sync", "--hide-scrollbars",
                                f"--user-data-dir={profile}", f"--window-size={size}",
                                f"--screenshot={os.path.join(out, name)}",
                                "file://" + os.path.join(web, page)],
                               check=True, capture_output=True, timeout=120)
            finally:
                shutil.rmtree(profile, ignore_errors=True)
            if page == "phone.html":
                from PIL import Image
                with Image.open(os.path.join(out, name)) as im:
                    im.crop((0, 0, 390, im.height)).save(os.path.join(out, name), optimize=True)
            print("wrote", os.path.join(out, name))
    finally:
        folder.cleanup()
    return 0


if __name__ == "__main__":
    sys.exit(main())
