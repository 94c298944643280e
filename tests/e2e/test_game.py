"""Whole sessions of the built door, played by a scripted caller."""

import re
import time

from harness import (CANNOT_START_BYTES, GORVANT, DoorTest, crlf, ledger_bytes, read_values, text_lines)
from dropfixtures import door_sys_lines

TODAY = "12-12-2026"


class GameTest(DoorTest):

    def test_whole_game_from_the_question_bank(self):
        f = self.folder
        f.set_ledger([("Old Timer", 300, "12-11-2026")])
        size = len(f.questions()) - 1
        self.assertGreaterEqual(size, 400, "the shipped bank")
        f.write("Nextques.dat", b"%d\r\n" % (size - 5))
        cfg, drop = self.door_sys_session()
        c = self.start(cfg)
        # the probe is answered and the title comes up
        c.reach("Welcome to Gorvant Trivia")
        self.assertGreaterEqual(c.screen.probes, 1)
        self.assertEqual(c.at(5, 22, 25), "Welcome to Gorvant Trivia")
        self.assertEqual(c.at(7, 29, 11), "John Carter")
        self.assertEqual(c.at(12, 29, 10), "Nobody Yet")
        final = {}

        def watch(caller):
            if "Game Over" in caller.row(6):
                final.setdefault("score", caller.at(6, 5, 4).strip())
                final.setdefault("puter", caller.at(6, 70, 4).strip())
            return False

        answered = c.play(top_ten="Y", stop=watch)
        self.assertEqual(c.wait_exit(), 0)
        # sixteen questions, in rotation through the end of the bank, all right
        self.assertEqual([a[0] for a in answered], list(range(size - 4, size + 1)) + list(range(1, 12)))
        self.assertTrue(all(a[2] == "Right" for a in answered), answered)
        self.assertIn("score", final, "Game Over never shown at row 6, column 36")
        score = int(final["score"] or 0)
        self.assertIn(final["puter"], ("", "0"), "Puter scored although every answer was right")
        self.assertEqual(score % 7, 0)
        earned = score * 10 if score > 0 else 10
        self.assertEqual(f.ledger(), [("Old Timer", 300, "12-11-2026"),
                                      ("John Carter", earned, TODAY),
                                      ("dummy record", 0, "11-03-1994")])
        self.assertEqual(f.next_question(), 11)
        self.assertEqual(read_values(f.read("Nextnew.dat")), ["0"])
        # farewell, on the caller's screen
        self.assertIn("Thank you for using Gorvant", c.text())
        self.assertIn("Please wait while Gorvant Test BBS reloads.", c.text())
        # the top-ten list was shown with the caller in proper case
        self.assertIn(("top-ten", None), c.log)
        bul = text_lines(f.read("Gorvant.BUL"))
        self.assertEqual(len(bul), 11)
        self.assertEqual(bul[0], "Gorvant.BLT")
        self.assertEqual(bul[1], f" {earned} ,John Carter")
        blt = text_lines(f.read("Gorvant.BLT"))
        self.assertEqual(len(blt), 14)
        self.assertEqual(blt[2], "=" * 79)
        self.assertTrue(blt[3].startswith("           1. John Carter"), blt[3])
        self.assertEqual(blt[3][56:66], f"{earned:>10}")
        self.assertIsNotNone(f.read("GorvantG.BLT"))
        self.assertIsNone(f.read("TULVEX.ERR"))
        self.assertDoorSysWrittenBack(drop, door_sys_lines())
        self.assertRegex(f.log_lines()[-1], r"^2026-12-12 10:\d\d:\d\d node 1 \[John Carter\] session end: normal, ")

    def test_whole_game_on_a_sysops_bank_of_sixteen(self):
        f = self.folder
        bank = [(f"Sysop question {i}, true or false?", "T" if i % 3 else "f") for i in range(1, 17)]
        f.write("Triv1.dat", crlf(f'"{q}",{a}' for q, a in bank))
        f.write("Nextques.dat", b"5\r\n")
        cfg, drop = self.door_sys_session()
        c = self.start(cfg)
        answered = c.play(answer=lambda i, q, a: "F" if i == 8 else a)
        self.assertEqual(c.wait_exit(), 0)
        # all sixteen, once each, from the sixth round to the fifth
        self.assertEqual([a[0] for a in answered], list(range(6, 17)) + list(range(1, 6)))
        self.assertEqual([a[2] for a in answered].count("Wrong"), 1)
        self.assertEqual(f.next_question(), 5)
        (name, money, date), sentinel = f.ledger()
        self.assertEqual((name, date), ("John Carter", TODAY))
        self.assertIsNone(f.read("TULVEX.ERR"))

    def test_a_bank_too_short_or_malformed_is_refused_at_start(self):
        f = self.folder
        good = [f'"Question {i}","T"' for i in range(1, 17)]
        cases = [
            (good[:15], "Triv1.dat: 15 questions, at least 16 needed", 62),
            (good + ['"A question without an answer"'], "Triv1.dat: question 17 has no answer", 62),
            (good[:3] + ['"Fourth","Yes"'] + good[4:], 'question 4 has the answer "Yes", T or F expected', 13),
        ]
        before = f.snapshot()
        cfg, drop = self.door_sys_session()
        for lines, logged, code in cases:
            with self.subTest(logged):
                for name in ("TULVEX.ERR", "gorvant.log"):
                    if f.find(name):
                        os.remove(f.find(name))
                f.write("Triv1.dat", crlf(lines))
                c = self.start(cfg)
                self.assertNotEqual(c.wait_exit(30), 0)
                self.assertNotIn("Welcome to Gorvant Trivia", c.text())
                self.assertIn(logged, f.read("gorvant.log").decode("cp437"))
                self.assertRegex(text_lines(f.read("TULVEX.ERR"))[0], rf"ERROR #  {code}  ")
                after = f.snapshot()
                for name in ("money.dat", "Nextques.dat", "winner.dat"):
                    self.assertEqual(before[name], after[name], name)

    def test_quit_then_once_a_day_lock(self):
        f = self.folder
        f.set_ledger([("John Carter", 500, "12-11-2026")])
        f.write("Nextques.dat", b"10\r\n")
        cfg, drop = self.door_sys_session()
        c = self.start(cfg)
        answered = c.play(answer=lambda i, q, a: "Q")
        self.assertEqual(c.wait_exit(), 0)
        self.assertEqual([a[0] for a in answered], [11])
        self.assertNotIn("Right", c.text())
        self.assertNotIn("Wrong", c.text())
        # quitting keeps the money and stores today's date
        self.assertEqual(f.ledger(), [("John Carter", 500, TODAY), ("dummy record", 0, "11-03-1994")])
        self.assertEqual(f.next_question(), 11)
        self.assertEqual(text_lines(f.read("Gorvant.BUL"))[1], " 500 ,John Carter")
        before = f.snapshot()

        # a second call the same day is refused and changes no game file
        c2 = self.start(cfg, when="2026-12-12 14:30:00")
        c2.play()
        self.assertEqual(c2.wait_exit(), 0)
        self.assertIn("You can Only play Once a Day..see you tomorrow!!", c2.raw_bytes().decode("cp437"))
        self.assertNotIn(("question", 12), c2.log)
        self.assertIn(("top-ten", None), c2.log)
        ends = [line.split("] ", 1)[1] for line in f.log_lines() if "session end" in line]
        self.assertEqual([e.split(",")[0] for e in ends],
                         ["session end: quit", "session end: refused (played today already)"])
        after = f.snapshot()
        self.assertEqual(before, after)
        self.assertDoorSysWrittenBack(drop, door_sys_lines())

        # the same day of another month is a new day
        c3 = self.start(cfg, when="2027-01-12 09:00:00")
        c3.reach("Want Instructions(Y/N)?")

    def test_caller_without_ansi_is_returned(self):
        f = self.folder
        cfg, drop = self.door_sys_session(graphics="NG")
        before = f.snapshot()
        c = self.start(cfg, answer_probe=False)
        t0 = time.monotonic()
        self.assertEqual(c.wait_exit(30), 0)
        took = time.monotonic() - t0
        raw = c.raw_bytes()
        self.assertEqual(raw.count(b"\x1b[6n"), 2, "two probes expected")
        rest = raw.replace(b"\x1b[6n", b"")
        self.assertNotIn(b"\x1b", rest, f"ANSI sequences sent to a caller without ANSI: {rest!r}")
        text = rest.decode("cp437")
        self.assertIn("This Door requires ANSI.SYS compatibility!", text)
        self.assertIn("Returning you to the BBS", text)
        self.assertGreaterEqual(took, 6.5, "4 s of probing and 3 s of delay expected")
        self.assertEqual(before, f.snapshot(), "no game file may change")
        self.assertDoorSysWrittenBack(drop, door_sys_lines(graphics="NG"))
        self.assertIn("session end: refused (no ANSI terminal)", f.log_lines()[-1])

    def test_bowl_win_starts_a_new_season(self):
        f = self.folder
        f.set_ledger([("Other Player", 700, "12-10-2026"), ("John Carter", 990, "12-11-2026")])
        season = ledger_bytes([("Hall Of Famer", 50, "01-01-2026")])
        f.write("money1.dat", season)
        f.write("Nextnew.dat", b"7\r\n")
        f.write("Nextques.dat", b"0\r\n")
        # an old top-ten list that the new season removes
        f.write("Gorvant.BUL", crlf(["Gorvant.BLT"] + [" 800 ,Other Player"] + ["0,NO NAME"] * 9))
        cfg, drop = self.door_sys_session()
        c = self.start(cfg)
        answered = c.play()
        self.assertEqual(c.wait_exit(), 0)
        self.assertEqual(len(answered), 16)
        self.assertEqual(read_values(f.read("winner.dat")), ["John Carter"])
        self.assertEqual(f.read("money.dat"), season)
        for name in ("Gorvant.BUL", "Gorvant.BLT", "GorvantG.BLT"):
            self.assertIsNone(f.read(name), f"{name} survived the new season")
        self.assertEqual(f.next_question(), 16)
        self.assertEqual(f.read("Nextnew.dat"), b"7\r\n", "Nextnew.dat is not rewritten on a bowl win")
        self.assertDoorSysWrittenBack(drop, door_sys_lines())

        # the next caller sees the winner
        cfg2, _ = self.door_sys_session(name="Mary Smith", node=2)
        c2 = self.start(cfg2, when="2026-12-12 11:00:00")
        c2.reach("The Last BBS Bowl was Won by...")
        self.assertEqual(c2.at(12, 29, 11), "John Carter")
        self.assertEqual(c2.at(7, 29, 10), "Mary Smith")

    def test_hang_up_mid_game_counts_as_the_days_game(self):
        f = self.folder
        f.set_ledger([("John Carter", 500, "12-11-2026")])
        f.write("Nextques.dat", b"40\r\n")
        cfg, drop = self.door_sys_session()
        c = self.start(cfg, line="pipe")
        answered = c.play(stop=lambda cl: sum(k == "question" for k, _ in cl.log) == 3
                          and "Answer T/F/Q ?" in cl.row(20)
                          and "Right" not in cl.row(20) and "Wrong" not in cl.row(20))
        self.assertEqual(len(answered), 3)
        os.remove(drop)
        t0 = time.monotonic()
        c.hang_up()
        c.wait_exit(5)
        self.assertLess(c.ended_at - t0, 1.0, "the door must end within 1 s of a hang-up")
        self.assertEqual(c.proc.returncode, 0)
        self.assertNotIn("Thank you for using", c.text())
        # money kept, today's date, the rotation past the fourth question on the screen
        self.assertEqual(f.ledger(), [("John Carter", 500, TODAY), ("dummy record", 0, "11-03-1994")])
        self.assertEqual(f.next_question(), 44)
        self.assertDoorSysWrittenBack(drop, door_sys_lines())

        # calling back the same day meets the once-a-day lock
        c2 = self.start(cfg, when="2026-12-12 14:30:00")
        c2.play()
        self.assertEqual(c2.wait_exit(), 0)
        self.assertIn("You can Only play Once a Day..see you tomorrow!!", c2.raw_bytes().decode("cp437"))
        self.assertEqual(f.next_question(), 44)

    def test_hang_up_at_the_game_over_pause_settles_the_game(self):
        f = self.folder
        f.set_ledger([("John Carter", 500, "12-11-2026")])
        f.write("Nextques.dat", b"40\r\n")
        cfg, drop = self.door_sys_session()
        c = self.start(cfg, line="pipe")
        final = {}

        def at_game_over(cl):
            if "Game Over" in cl.row(6) and cl.pause_shown():
                final["score"] = cl.at(6, 5, 4).strip()
                return True
            return False

        answered = c.play(answer=lambda i, q, a: "F" if a == "T" else "T", stop=at_game_over)
        self.assertEqual(len(answered), 16)
        self.assertIn("score", final, "no Game Over pause")
        c.hang_up()
        self.assertEqual(c.wait_exit(5), 0)
        # every answer wrong: Puter scores, the caller does not; a loss earns 10
        self.assertEqual(f.ledger(), [("John Carter", 510, TODAY), ("dummy record", 0, "11-03-1994")])
        self.assertEqual(f.next_question(), 56)
        self.assertEqual(text_lines(f.read("Gorvant.BUL"))[1], " 510 ,John Carter")
        self.assertDoorSysWrittenBack(drop, door_sys_lines())
        self.assertIn("session end: hang-up", f.log_lines()[-1])

    def test_missing_drop_file_is_reported_and_logged(self):
        f = self.folder
        d = f.node_dir(1)
        cfg = f.config(os.path.join(d, "door.sys"))
        before = f.snapshot()
        for run in (1, 2):
            c = self.start(cfg, when=f"2026-12-12 10:0{run}:00")
            self.assertEqual(c.wait_exit(30), 3, "a missing drop file has exit code 3")
            self.assertEqual(c.raw_bytes(), CANNOT_START_BYTES,
                             "only the one line may reach the caller")
        log = text_lines(f.read("TULVEX.ERR"))
        self.assertEqual(len(log), 2, log)
        for run, line in enumerate(log, 1):
            self.assertRegex(line, rf"^Tulvex: ERROR #  53  in Line 30  ON 12-12-2026 AT 10:0{run}:[0-5]\d$")
        self.assertFalse(os.listdir(d), "no drop file may be written")
        after = f.snapshot()
        # the error report's line in TULVEX.ERR (snapshots leave the door's log out)
        del after[os.path.basename(f.find("TULVEX.ERR"))]
        self.assertEqual(before, after)
        missing = [line for line in f.log_lines() if "drop file missing: " + os.path.join(d, "door.sys").upper() in line]
        self.assertEqual(len(missing), 2, f.log_lines())

    def test_configuration_error_exit_code_and_log(self):
        f = self.folder
        # a drop-file name the door does not know, and no configuration file at all
        for args, line in ((["NODE1.CFG"], "configuration error: the drop-file path"),
                           ([""], "configuration error: No Configuration file has been specified!")):
            if args == ["NODE1.CFG"]:
                f.config(os.path.join(f.node_dir(1), "DOOR99.SYS"))
            c = self.start(None, argv=[GORVANT, *args])
            self.assertEqual(c.wait_exit(30), 2)
            self.assertIn(line, f.log_lines()[-1])


import os  # noqa: E402
