"""The board's standings on the web: written at a game's end into the web
folder WEB.CFG names (nothing without it), by gorvant --publish, and shown by
a real browser (headless Chromium) with scripts off and on: the top ten in
order with their money, a hostile name as harmless text, no horizontal
scrolling on a phone's 390 pixels.

The browser part is skipped, with the reason, when Debian's chromium is not
installed (scripts/deps.sh test installs it)."""

import html.parser
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from harness import GORVANT, DoorTest, door_env

HOSTILE = "<img src=x onerror=alert(1)>"
CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                  "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync",
                  "--disable-dev-shm-usage", "--hide-scrollbars"]

# Twelve players, so the top ten leaves two out; two share their money (the
# ledger's order keeps them apart), one carries escape sequences and C1 bytes.
PLAYERS = [
    ("Ann Lee", 420, "12-10-2026"),
    (HOSTILE, 880, "12-11-2026"),
    ("BOB STONE", 610, "12-01-2026"),
    ("Carol", 610, "11-30-2026"),
    ("Dan \x1b[2J\x9b31mRed\x85", 300, "12-02-2026"),
    ("Eve", 250, "12-03-2026"),
    ("Fay", 200, "12-04-2026"),
    ("Gus", 150, "12-05-2026"),
    ("Hal", 120, "12-06-2026"),
    ("Ivy", 90, "12-07-2026"),
    ("Jon", 60, "12-08-2026"),
    ("Kim", 30, "12-09-2026"),
]


def shown(name):
    """A name as the bulletins show it: controls and the 8-bit CSI gone, and
    a name in one case in proper case."""
    raw = bytes(ord(c) for c in name)
    kept = bytearray()
    for b in raw:
        if b >= 32 and b not in (127, 155):
            kept.append(b)
    text = kept.decode("cp437")
    if any(c.isupper() for c in text if c.isascii()) and any(c.islower() for c in text if c.isascii()):
        return text
    out, up = [], True
    for c in text:
        out.append(c.upper() if up else c.lower())
        up = not c.isalpha()
    return "".join(out)


def expected_top_ten():
    order = sorted(range(len(PLAYERS)), key=lambda k: (-PLAYERS[k][1], k))
    return [(shown(PLAYERS[k][0]), PLAYERS[k][1]) for k in order[:10]]


class Cells(html.parser.HTMLParser):
    """The text of each row of the tables with a class, and every element's tag."""

    def __init__(self, table_class):
        super().__init__()
        self.table_class, self.depth, self.rows, self.tags = table_class, 0, [], []
        self.cell = None

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == "table" and ("class", self.table_class) in attrs:
            self.depth = 1
        elif tag == "table" and self.depth:
            self.depth += 1
        elif self.depth and tag == "tr":
            self.rows.append([])
        elif self.depth and tag == "td":
            self.cell = ""

    def handle_endtag(self, tag):
        if tag == "table" and self.depth:
            self.depth -= 1
        elif tag == "td" and self.cell is not None:
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def top_rows(markup):
    p = Cells("top")
    p.feed(markup)
    return [(r[1], int(r[2])) for r in p.rows if len(r) == 4], p.tags


# What the page does when scripts run: a probe put before and after the
# page counts alerts and images, and writes them with the page's widths into
# the title, which --dump-dom carries out.
NO_SCRIPTS = "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'\">"
PROBE_HEAD = ("<script>window.__alerts=0;window.alert=function(){window.__alerts++};"
              "window.confirm=window.prompt=window.alert;</script>")
PROBE_TAIL = ("<script>window.addEventListener('load',function(){setTimeout(function(){"
              "parent.postMessage(JSON.stringify({alerts:window.__alerts,"
              "imgs:document.getElementsByTagName('img').length,"
              "scroll:document.documentElement.scrollWidth,inner:window.innerWidth,"
              "text:document.body.innerText}),'*')},300)});</script>")
# Headless Chromium's window is at least 500 pixels wide: a phone's 390 is a
# frame of that width, whose page tells its findings to this one.
PHONE = ("<!DOCTYPE html><html><head><title>waiting</title><script>"
         "window.addEventListener('message',function(e){document.title='PROBE '+e.data});"
         "</script></head><body style='margin:0'><iframe src='%s' width=390 height=844 "
         "style='border:0'></iframe></body></html>")


class WebTest(DoorTest):

    def setUp(self):
        super().setUp()
        self.web = os.path.join(self.folder.root, "www")
        os.mkdir(self.web)
        # Names as bytes: the controls and C1 bytes as a drop file could bring them.
        records = PLAYERS + [("dummy record", 0, "11-03-1994")]
        self.folder.write("money.dat", "".join(f'"{n}",{m},"{d}"\r\n' for n, m, d in records)
                          .encode("latin-1"))

    def publish(self, *extra):
        return subprocess.run([GORVANT, "--publish", self.folder.path, *extra],
                              capture_output=True, env=door_env(), timeout=30)

    def test_a_game_end_publishes_into_the_web_folder_set(self):
        f = self.folder
        f.set_ledger([("Old Timer", 300, "12-11-2026")])
        f.write("WEB.CFG", "# the board's web site\r\nfolder %s\r\n" % self.web)
        cfg, _ = self.door_sys_session()
        c = self.start(cfg)
        c.play(top_ten="N")
        self.assertEqual(c.wait_exit(), 0)
        # Written by a process of its own, which the caller never waits for.
        json_path = os.path.join(self.web, "standings.json")
        deadline = time.monotonic() + 10
        while not os.path.exists(json_path) and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(0.2)
        self.assertEqual(sorted(os.listdir(self.web)),
                         ["footer.html", "gorvant.lck", "header.html", "index.html",
                          "standings.html", "standings.json", "standings.txt", "style.css"])
        data = json.load(open(os.path.join(self.web, "standings.json")))
        self.assertEqual(data["format"], 1)
        self.assertEqual(data["board"], "Gorvant Test BBS")
        self.assertEqual([p["name"] for p in data["top_ten"]], ["John Carter", "Old Timer"])
        self.assertEqual(data["top_ten"][0]["last_game"], "2026-12-12")
        self.assertFalse([l for l in f.log_lines() if "web:" in l], "nothing went wrong")

    def test_publish_writes_once_into_a_folder_given(self):
        r = self.publish()
        self.assertEqual(r.returncode, 2, "no setting and no folder given")
        self.assertIn(b"names no web folder", r.stderr)
        r = self.publish(self.web)
        self.assertEqual(r.returncode, 0, r.stderr)
        data = json.load(open(os.path.join(self.web, "standings.json")))
        self.assertEqual([(p["name"], p["money"]) for p in data["top_ten"]], expected_top_ten())
        self.assertEqual(len(data["standings"]), len(PLAYERS))
        text = open(os.path.join(self.web, "standings.txt"), "rb").read()
        self.assertTrue(all(32 <= b < 127 or b in (10, 13) for b in text))
        rows, tags = top_rows(open(os.path.join(self.web, "standings.html"), encoding="utf-8").read())
        self.assertEqual(rows, expected_top_ten())
        self.assertNotIn("img", tags)
        self.assertNotIn("html", tags)

    def chromium(self, page, width, scripts, extra=()):
        profile = tempfile.mkdtemp(prefix="gvchrome-")
        try:
            args = [CHROMIUM, *CHROMIUM_FLAGS, f"--user-data-dir={profile}",
                    f"--window-size={width},900", "--virtual-time-budget=3000", *extra]
            if not scripts:
                # Headless Chromium's own switch for it also stops --dump-dom:
                # the page's scripts are stopped by a policy put in its head.
                with open(page, encoding="utf-8") as src:
                    markup = src.read()
                page = page + ".noscript.html"
                with open(page, "w", encoding="utf-8") as out:
                    out.write(markup.replace("<head>", "<head>" + NO_SCRIPTS, 1))
            if not any(a.startswith("--screenshot") for a in extra):
                args.append("--dump-dom")
            args.append("file://" + page)
            r = subprocess.run(args, capture_output=True, timeout=60)
            self.assertEqual(r.returncode, 0, r.stderr[-2000:])
            return r.stdout.decode("utf-8")
        finally:
            shutil.rmtree(profile, ignore_errors=True)

    @unittest.skipUnless(CHROMIUM, "chromium is not installed (bash scripts/deps.sh test "
                                   "installs Debian's chromium): the browser test is skipped")
    def test_the_page_in_a_real_browser(self):
        self.assertEqual(self.publish(self.web).returncode, 0)
        index = os.path.join(self.web, "index.html")
        page = open(index, encoding="utf-8").read()
        fragment = open(os.path.join(self.web, "standings.html"), encoding="utf-8").read()
        host = os.path.join(self.web, "host.html")
        with open(host, "w", encoding="utf-8") as out:
            out.write("<!DOCTYPE html><html><head>\n<meta charset=utf-8><meta name=viewport "
                      "content='width=device-width'><title>Board</title></head><body>"
                      "<h1>A board's own page</h1>" + fragment + "</body></html>")
        want = expected_top_ten()
        started = time.monotonic()
        for name, path in (("index.html", index), ("a page with the fragment", host)):
            # Scripts off: the DOM as parsed holds the top ten and no element
            # made of the hostile name.
            rows, tags = top_rows(self.chromium(path, 1280, scripts=False))
            self.assertEqual(rows, want, name)
            self.assertNotIn("img", tags, name)
            # Scripts on, at a phone's width: nothing ran, nothing was made,
            # nothing is wider than the screen, and the text is there.
            probed = path + ".probe.html"
            with open(path, encoding="utf-8") as src, open(probed, "w", encoding="utf-8") as out:
                out.write(PROBE_HEAD + src.read() + PROBE_TAIL)
            phone = path + ".phone.html"
            with open(phone, "w", encoding="utf-8") as out:
                out.write(PHONE % os.path.basename(probed))
            dom = self.chromium(phone, 1280, scripts=True)
            m = re.search(r"<title>PROBE (.*?)</title>", dom, re.S)
            self.assertIsNotNone(m, "the probe did not run: " + dom[:300])
            result = json.loads(html.unescape(m.group(1)))
            self.assertEqual(result["alerts"], 0, name)
            self.assertEqual(result["imgs"], 0, name)
            self.assertEqual(result["inner"], 390, name)
            self.assertLessEqual(result["scroll"], result["inner"], name + ": scrolls sideways")
            self.assertIn(shown(HOSTILE), result["text"], name + ": the name is shown as text")
            at = [result["text"].find(f"{who}\t{money}") for who, money in want]
            self.assertTrue(all(a >= 0 for a in at), (name, at))
            self.assertEqual(at, sorted(at), name + ": the top ten out of order")
        print(f"\n    (chromium: {time.monotonic() - started:.1f} s for four page loads)")
        self.assertIn("<svg", page)
        self.assertNotIn("<script", page)
