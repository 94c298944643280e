"""A door folder set up for a door server (BOARDS.CFG): callers named
[TAG]name are players of their boards, kept in the ledger with the tag,
greeted by name, listed with their boards, and offered their own board's
top ten. Without the file, names are taken as they come."""

from harness import DoorTest

BOARD_OFFER = "Would you like to see the Top Ten of "


class DoorServerTest(DoorTest):

    def welcome(self, name, node, when):
        cfg, _ = self.door_sys_session(name=name, node=node)
        c = self.start(cfg, when=when)
        c.reach("The Last BBS Bowl was Won by...")
        return c, c.row(7)[28:].rstrip()

    def test_two_boards_janes_and_the_same_jane_again(self):
        f = self.folder
        f.set_ledger([])
        f.write("BOARDS.CFG", b"# the boards\r\nAAA = Alpha BBS\r\n")
        c, shown = self.welcome("[AAA]Jane", 1, "2026-12-12 10:00:00")
        self.assertEqual(shown, "Jane")
        c.play()
        self.assertIn(("board-top-ten", None), c.log)

        c, shown = self.welcome("[BBB]Jane", 2, "2026-12-12 10:10:00")
        self.assertEqual(shown, "Jane")
        # offered before the game (BBB has no player yet) and after it
        c.play(stop=lambda cl: BOARD_OFFER + "BBB?" in cl.text() and any(k == "question" for k, _ in cl.log))
        c.press("Y")
        c.wait_text("Players of BBB")
        board_list = c.text()
        self.assertIn(" 1. Jane", board_list)
        self.assertNotIn("Alpha", board_list)
        c.play()

        names = [n for n, _, _ in f.ledger()[:-1]]
        self.assertEqual(names, ["[AAA]Jane", "[BBB]Jane"], "two players, the tag kept as a name")
        plain = f.read("Gorvant.BLT").decode("cp437")
        self.assertIn("Jane (Alpha BBS)", plain)
        self.assertIn("Jane (BBB)", plain)
        self.assertIn(b"[AAA]Jane", f.read("Gorvant.BUL"))

        # the same player in another case: her second game today
        c, shown = self.welcome("[aaa]JANE", 3, "2026-12-12 10:20:00")
        c.reach("You can Only play Once a Day")
        c.play()
        self.assertEqual(len(f.ledger()), 3)
        self.assertIn(("board-top-ten", None), c.log)

    def test_without_the_setting_names_stay_whole(self):
        f = self.folder
        f.set_ledger([])
        c, shown = self.welcome("[AAA]Jane", 1, "2026-12-12 10:00:00")
        self.assertEqual(shown, "[AAA]Jane")
        c.play(answer=lambda i, q, a: "Q")
        self.assertNotIn(("board-top-ten", None), c.log)
        self.assertEqual(f.ledger()[0][0], "[AAA]Jane")
