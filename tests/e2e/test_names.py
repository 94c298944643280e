"""Names from the drop file and from winner.dat reach screens and files
only through the one name filter (C0 control bytes, DEL and byte 155
removed); a name that the filter empties gets a stand-in of its own, and a
name that the filter, the data form's quote or the cap changes is marked
with the hash of the name as the BBS gave it."""

import hashlib

from harness import DoorTest

TODAY = "12-12-2026"


def mark(raw):
    """" #" and the 32 digits of the first 128 bits of the SHA-256 of the raw
    name with its ASCII letters in upper case."""
    return " #" + hashlib.sha256(raw.upper()).hexdigest()[:32].upper()


def former_mark(raw):
    """The mark names had before: the eight digits of the 32-bit FNV-1a hash."""
    h = 2166136261
    for b in raw:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return f" #{h:08X}"


class NamesTest(DoorTest):

    def quit_at_first_question(self, name, node, when):
        cfg, _ = self.door_sys_session(name=name, node=node)
        c = self.start(cfg, when=when)
        c.reach("The Last BBS Bowl was Won by...")
        shown, winner = c.row(7)[28:].rstrip(), c.row(12)[28:].rstrip()
        c.play(answer=lambda i, q, a: "Q")
        self.assertEqual(c.wait_exit(), 0)
        return c, shown, winner

    def test_names_of_control_bytes_keep_callers_apart(self):
        f = self.folder
        f.set_ledger([])
        shown = []
        for node, name in ((1, "\x01\x02\x03"), (2, "\x1b\x1b")):
            c, on_screen, _ = self.quit_at_first_question(name, node, f"2026-12-12 10:0{node}:00")
            self.assertNotIn(name.encode(), c.raw_bytes())
            shown.append(on_screen)
        names = [n for n, _, _ in f.ledger()[:-1]]
        self.assertEqual(len(names), 2, f"each caller keeps a record of their own: {f.ledger()}")
        self.assertNotEqual(names[0], names[1])
        for n in names:
            self.assertRegex(n, r"^Caller [0-9A-F]{32}$")
        self.assertEqual(shown, names, "the welcome screen names the caller as the ledger does")

    def test_byte_155_and_escapes_in_names(self):
        f = self.folder
        f.set_ledger([("Pat O'Hara", 500, "12-11-2026")])
        f.write("winner.dat", b'"Champ\x1b[31mion\x9b"\r\n')
        c, shown, winner = self.quit_at_first_question("Pat\u00a2 O'Hara", 1, "2026-12-12 10:00:00")
        raw = c.raw_bytes()
        self.assertNotIn(b"\x9b", raw)
        self.assertNotIn(b"Champ\x1b", raw)
        # byte 155 goes, and the name is marked: the real Pat O'Hara keeps his record
        marked = "Pat O'Hara" + mark(b"Pat\x9b O'Hara")
        self.assertEqual(shown, marked)
        self.assertEqual(winner, "Champ[31mion")
        self.assertEqual(f.ledger(), [("Pat O'Hara", 500, "12-11-2026"), (marked, 0, TODAY),
                                      ("dummy record", 0, "11-03-1994")])
        for name in ("money.dat", "Gorvant.BUL", "Gorvant.BLT", "GorvantG.BLT"):
            data = f.read(name)
            self.assertNotIn(b"\x9b", data, name)

    def test_names_that_the_filter_would_make_one_keep_their_own_records(self):
        f = self.folder
        f.set_ledger([])
        # the impostor plays first; the real Jo "Ace" Smith, and a Jo 'Ace'
        # Smith, still play their games the same day
        names = ["Jo 'Ace'\x01 Smith", 'Jo "Ace" Smith', "Jo 'Ace' Smith"]
        for node, name in enumerate(names, 1):
            c, shown, _ = self.quit_at_first_question(name, node, f"2026-12-12 10:0{node}:00")
            self.assertNotIn("You have already played", c.text())
        stored = [n for n, _, _ in f.ledger()[:-1]]
        self.assertEqual(stored, ["Jo 'Ace' Smith" + mark(b"Jo 'Ace'\x01 Smith"),
                                  "Jo 'Ace' Smith" + mark(b'Jo "Ace" Smith'), "Jo 'Ace' Smith"])

    def test_a_long_name_is_capped_on_screen_in_the_ledger_and_in_the_log(self):
        f = self.folder
        name = "Bartholomew " + "Q" * 20000
        capped = name[:26] + mark(name.encode())
        self.assertEqual(len(capped), 60)
        # his record of yesterday, kept under the former mark: still his, and
        # renamed to the present one
        f.set_ledger([(name[:50] + former_mark(name.encode()), 300, "12-11-2026")])
        c, shown, _ = self.quit_at_first_question(name, 1, "2026-12-12 10:00:00")
        self.assertEqual(f.ledger()[0], (capped, 300, TODAY))
        self.assertEqual(len(f.ledger()), 2)
        self.assertEqual(shown, capped[:52])  # as much as the welcome screen's row holds
        log = f.read("gorvant.log")
        self.assertLess(len(log), 4000, "the log holds no 20 KB name")
        self.assertIn(capped.encode(), log)
        self.assertIn(b"Bartholomew", f.read("Gorvant.BUL"))
