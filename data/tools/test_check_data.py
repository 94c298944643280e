#!/usr/bin/env python3
"""Tests of the data tools: the ANSI model, the picture writer and the
checker's verdicts on faulty files. Run: python3 data/tools/test_check_data.py
"""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import check_data  # noqa: E402
import tells  # noqa: E402
from artkit import Canvas  # noqa: E402
from dosansi import Screen  # noqa: E402

DATA = os.path.dirname(HERE)
ESC = b"\x1b"


def read(name):
    with open(os.path.join(DATA, name), "rb") as fh:
        return fh.read()


class ScreenModel(unittest.TestCase):
    def test_events_a_picture_must_avoid(self):
        cases = [
            (ESC + b"[22;79Hx", None),
            (ESC + b"[10;1H" + b"y" * 79, None),
            (ESC + b"[23;80Hx", "column 80"),
            (ESC + b"[5;80Hx", "column 80"),
            (ESC + b"[23;1H\r\n", "line end on row 23"),
            (ESC + b"[24;1Hx", "draws on row 24"),
            (ESC + b"[25;1H\n", "screen scrolls"),
            (ESC + b"[?25l", "unknown sequence"),
            (ESC + b"[2K", "unknown sequence"),
            (ESC + b"[38;5;1m", "unknown colour attribute"),
            (b"\x11", "control byte"),
            (ESC + b"X", "ESC not followed"),
        ]
        for data, expected in cases:
            with self.subTest(data=data):
                texts = [t for _, t in Screen().feed(data).problems]
                if expected is None:
                    self.assertEqual(texts, [])
                else:
                    self.assertTrue(any(expected in t for t in texts), texts)

    def test_ansi_colour_digits_map_to_pc_colours(self):
        s = Screen().feed(ESC + b"[1;31;44mA" + ESC + b"[0;33;46mB" + ESC + b"[0;5;7mC")
        a, b, c = s.cell(1, 1), s.cell(1, 2), s.cell(1, 3)
        self.assertEqual((a.fg, a.bg), (12, 1))  # light red on blue
        self.assertEqual((b.fg, b.bg), (6, 3))   # brown on cyan
        self.assertEqual((c.fg, c.bg, c.blink), (0, 7, True))  # reverse video


class PictureWriter(unittest.TestCase):
    def test_every_colour_and_gap_survives_the_round_trip(self):
        cv = Canvas()
        cells = {}
        for fg in range(16):
            for bg in range(8):
                row = 1 + (fg * 8 + bg) // 70
                col = 1 + (fg * 8 + bg) % 70
                cv.put(row, col, 0x41 + fg, fg, bg, blink=(bg == 3))
                cells[(row, col)] = (0x41 + fg, fg, bg, bg == 3)
        cv.put(5, 3, 0x20, 9, 4)          # a blank: only its background shows
        cv.put(5, 9, 0xDB, 14, 0)         # after a gap of five untouched cells
        data = cv.to_ans()
        self.assertEqual(data[-1], 26)
        screen = Screen().feed(data[:-1])
        self.assertEqual(screen.problems, [])
        for (row, col), (byte, fg, bg, blink) in cells.items():
            c = screen.cell(row, col)
            self.assertEqual((c.byte, c.fg, c.bg, c.blink), (byte, fg, bg, blink), (row, col))
        self.assertEqual(screen.cell(5, 3).bg, 4)
        self.assertFalse(screen.cell(5, 5).drawn)
        self.assertEqual((screen.cell(5, 9).byte, screen.cell(5, 9).fg), (0xDB, 14))

    def test_canvas_refuses_row_23_and_column_80(self):
        cv = Canvas()
        for row, col in ((23, 1), (1, 80), (0, 5)):
            with self.assertRaises(ValueError):
                cv.put(row, col, 0x41)


class Checker(unittest.TestCase):
    def test_installed_files_pass(self):
        for name, _, check in check_data.CHECKS:
            with self.subTest(name=name):
                self.assertEqual(check(read(name)), [])

    def test_faulty_question_banks_are_refused(self):
        good = read("Triv1.dat")
        lines = good.split(b"\r\n")[:-1]

        def rebuild(ls):
            return b"\r\n".join(ls) + b"\r\n"

        cases = [
            ("too long", rebuild([b'"' + b"x" * 75 + b'","T"'] + lines[1:]), "75 characters"),
            ("bare LF", good.replace(b"\r\n", b"\n", 1), "other than CR LF"),
            ("no final CR LF", good[:-2], "does not end in CR LF"),
            ("quote inside", rebuild([b'"A "big" play","T"'] + lines[1:]), "is not"),
            ("word answer", rebuild([lines[0][:-3] + b'"True"'] + lines[1:]), "is not"),
            ("399 questions", rebuild(lines[:399]), "399 questions, at least 400"),
            ("repeat", rebuild(lines[:-1] + [lines[0]]), "repeats"),
            ("all true", good.replace(b'"F"', b'"T"'), "every answer is T"),
            ("a question of its own", rebuild([b'"A new question","T"'] + lines[1:]), "has no topics"),
        ]
        # the shipped order, sorted so that the answers alternate
        trues = [l for l in lines if l.endswith(b'"T"')]
        falses = [l for l in lines if l.endswith(b'"F"')]
        alternating = [l for pair in zip(falses, trues) for l in pair] + falses[len(trues):]
        cases.append(("alternating", rebuild(alternating), "scores 16 of 16"))
        for label, data, expected in cases:
            with self.subTest(label):
                problems = check_data.check_questions(data)
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_answer_orders_that_a_pattern_beats(self):
        shipped = [l[-2:-1].decode() for l in read("Triv1.dat").split(b"\r\n")[:-1]]
        # a run of three T at the start, and a T made of the last F: four
        # in a row across the wrap from the last question to the first
        at = next(k for k in range(len(shipped))
                  if shipped[k:k + 3] == ["T"] * 3 and shipped[k - 1] == "F")
        wrapped = shipped[at:] + shipped[:at]
        wrapped[-1] = "T"
        cases = [
            ("run of four across the end", "".join(wrapped), "T more than 3 times in a row, up to question "),
            ("run of four", "TTTTFFFTFTFFTFTF" * 2, "T more than 3 times in a row, up to question 4"),
            ("twelve of one answer", "TTTFTTTFTTTFTTTF" * 2, "hold 12 T and 4 F"),
            ("alternating", "TF" * 16, "flip the last verdict scores 16 of 16"),
            ("ten T in every window", "TTFTTFTFTTFTTFTF" * 2, "always T averages 10.00"),
            ("fewer than a game", "TF" * 7, "14 questions"),
        ]
        for label, answers, expected in cases:
            with self.subTest(label):
                problems = check_data.answer_pattern_problems(list(answers))
                self.assertTrue(any(expected in p for p in problems), problems)
                if label == "run of four across the end":  # found where the circle closes
                    self.assertIn(problems[0][-2:], (" 1", " 2", " 3"), problems)
        self.assertEqual(check_data.answer_pattern_problems(shipped), [])

    def test_questions_on_one_topic_stand_sixteen_apart_round_the_circle(self):
        texts = ["q%d" % k for k in range(1, 41)]

        def topics(*numbers):
            return {t: (("shared",) if int(t[1:]) in numbers else (t,)) for t in texts}

        cases = [
            ((1, 17), None),
            ((1, 16), "questions 1 and 16 share the topic shared (15 apart, at least 16)"),
            ((1, 26), "questions 26 and 1 share the topic shared (15 apart, at least 16)"),  # round the end
            ((2, 26), None),
        ]
        for numbers, expected in cases:
            with self.subTest(numbers):
                problems = check_data.topic_problems(texts, topics(*numbers))
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertIn(expected, problems)

        # a topic with a wider gap of its own
        ties = {t: (("nfl-ties",) if t in ("q1", "q21") else (t,)) for t in texts}
        wide = check_data.topic_gap("nfl-ties")
        self.assertGreater(wide, 20)
        self.assertIn("questions 1 and 21 share the topic nfl-ties (20 apart, at least %d)" % wide,
                      check_data.topic_problems(texts, ties))

    def test_wording_that_gives_answers_away(self):
        # forty plain questions, half true, then twelve false ones with "never"
        texts = ["Plain question q%d here" % k for k in range(40)]
        answers = ["F" if k % 2 == 0 else "T" for k in range(40)]
        self.assertEqual(tells.wording_problems(texts, answers), [])
        for k in range(0, 24, 2):
            texts[k] = "Team %d never won a title" % k
        problems = tells.wording_problems(texts, answers)
        for expected in ('the word "never": 0 of 12 questions are true (35% to 65% expected): '
                         "1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23",
                         'the phrase "never won a": 0 of 12',
                         "a caller answering by the wording alone averages 12.80 of 16"):
            self.assertTrue(any(expected in p for p in problems), (expected, problems))
        # a school in three false questions and no true one is a decoy; one
        # true use more and it is not
        texts = ["Plain question q%d here" % k for k in range(40)]
        for k in (0, 2, 4):
            texts[k] = "Player %d starred at Notre Dame" % k
        self.assertIn("notre dame stands in 3 false questions and 0 true ones (at most 2 more false):"
                      " 1, 3, 5", tells.wording_problems(texts, answers))
        texts[1] = "Player 1 starred at Notre Dame"
        self.assertEqual(tells.wording_problems(texts, answers), [])

    def test_forms_and_subjects_a_caller_can_spot(self):
        # each text and the classes among the newer ones it falls in (the
        # same table as admin/questions_test.cpp)
        table = [
            ("A nickel defense uses five defensive backs", {"definitions", "short questions"}),
            ("An audible is a play call changed at the line of scrimmage", {"definitions"}),
            ("Anthony Munoz played his whole NFL career with the Cincinnati team", set()),
            ("Tom Dempsey kicked a 63-yard field goal for the Saints in 1970",
             {"figures not a multiple of five"}),
            ("The 49ers won five titles with the same coach and owner there", set()),
            ("Brees threw for over 5000 yards in five different seasons of play", set()),
            ("Peyton Manning won titles with both the Colts and the Broncos", {"both questions"}),
            ("Cam Ward was the first overall pick of the 2025 NFL draft", {"draft questions"}),
            ("Eli Manning was drafted by the Chargers and traded to New York", {"draft questions"}),
            ("Eric Dickerson set the NFL rushing record for a single season",
             {"record word questions"}),
            ("The Heidi Game cut away", {"short questions"}),
        ]
        watched = {"definitions", "figures not a multiple of five", "short questions",
                   "both questions", "draft questions", "record word questions"}
        classes = dict(tells.classes([t for t, _ in table]))
        self.assertLessEqual(watched, set(classes))
        for name in watched:
            self.assertEqual(set(classes[name]),
                             {k for k, (_, want) in enumerate(table) if name in want}, name)
        # and such a class is held to the balance: ten definitions, eight false
        texts = ["Plain question number q%d here" % k for k in range(40)]
        answers = ["T" if k % 2 else "F" for k in range(40)]
        for k in range(10):
            texts[k] = "A term number q%d means a thing" % k
        for k in (1, 3, 5, 7):
            answers[k] = "F"
        for k in (11, 13, 15, 17):
            answers[k] = "T"
        self.assertTrue(any(p.startswith("definitions: 1 of 10 questions are true")
                            for p in tells.wording_problems(texts, answers)))

    def test_the_rule_caller_is_caught_in_a_window(self):
        texts = ["Plain question q%d here" % k for k in range(48)]
        answers = [a for a in "TTFFTFTTFTFFTFTF" * 3]
        falses = [k for k in range(16) if answers[k] == "F"][:7]
        for k in falses:
            texts[k] = "Somebody %d went to Pluto College" % k
        self.assertEqual([tells.caller_guesses(texts, answers)[k] for k in falses], ["F"] * 7)
        self.assertIn("a caller answering by the wording alone scores 15 of 16 from question 1"
                      " (at most 12)", tells.caller_problems(texts, answers))
        # the plain rule: F to absolute words and templates, T to the rest
        plain = ["Plain question q%d here" % k for k in range(48)]
        for word, k in zip(("never", "always", "only", "every", "whole"), falses):
            plain[k] = "Somebody %s did it q%d" % (word, k)
        self.assertIn("a caller answering F to absolute words and templates scores 13 of 16 from"
                      " question 1 (at most 12)", tells.caller_problems(plain, answers))

    def test_what_questions_py_says_of_the_bank(self):
        Q = check_data.questions.__globals__["Question"]
        bank = [Q("T", ("a",), "Old one"), Q("F", ("b",), "Old two", decoys=("notre-dame",)),
                Q("F", ("c",), "Old three", decoys=("notre-dame",)),
                Q("F", ("d",), "Old four", decoys=("notre-dame",)), Q("T", ("e",), "New one", True)]
        problems = check_data.bank_problems([q.text for q in bank], bank)
        self.assertIn("1 of 5 questions are on the years since 2000 (at least 25% expected)", problems)
        self.assertIn("the decoy notre-dame is used 3 times (at most 2): questions 2, 3, 4", problems)
        self.assertTrue(any("the watch list names a question the bank lost" in p for p in problems))
        lopsided = read("Triv1.dat").replace(b'"F"', b'"T"', 80)
        self.assertTrue(any("answers are true (45% to 55% expected)" in p
                            for p in check_data.check_questions(lopsided)))

    def test_questions_naming_one_person_share_a_topic(self):
        texts = ["Peyton Manning won a title.", "Peyton Manning won four MVP awards.",
                 "The Green Bay Packers won a title.", "The Green Bay Packers are owned by fans."]
        topics = {t: ("t%d" % k,) for k, t in enumerate(texts)}
        self.assertEqual(check_data.shared_person_problems(texts, topics),
                         ["questions 1 and 2 both name Peyton Manning but share no topic"])
        topics[texts[1]] = ("t1", "t0")
        self.assertEqual(check_data.shared_person_problems(texts, topics), [])

    def test_faulty_play_lists_are_refused(self):
        good = read("Plays.dat")
        cases = [
            ("too long", b'"' + b"y" * 56 + b'"\r\n' + good.split(b"\r\n", 1)[1], "56 characters"),
            ("19 plays", good.split(b"\r\n", 1)[1], "19 descriptions"),
        ]
        for label, data, expected in cases:
            with self.subTest(label):
                problems = check_data.check_plays(data)
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_field_must_leave_the_games_places_free(self):
        good = read("Foot.ans")[:-1]
        cases = [
            ("yard line on a marker place", ESC + b"[7;14H|", "marker cell (7, 14)"),
            ("paint over a scoreboard corner", ESC + b"[0;44m" + ESC + b"[6;71H ",
             "scoreboard cell (6, 71)"),
            ("text on a game row", ESC + b"[18;6HHello", "row 18"),
            ("pause prompt row", ESC + b"[23;1Hx", "row 23"),
            ("a wider end zone", ESC + b"[0;42m" + ESC + b"[10;76H ", "end zones 7 and 9 columns wide"),
            ("a label at the banner's end", ESC + b"[0;44m" + ESC + b"[2;75HX", "2 and 0 columns"),
            ("key line off centre", ESC + b"[0m" + ESC + b"[22;2Hx", "key line 2 to"),
        ]
        for label, extra, expected in cases:
            with self.subTest(label):
                problems = check_data.check_field(good + extra + b"\x1a")
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_title_shows_the_builds_version(self):
        title = read("Gorvant.ans")
        self.assertEqual(check_data.check_title(title), [])
        with tempfile.TemporaryDirectory() as source:
            with open(os.path.join(source, "CMakeLists.txt"), "w") as fh:
                fh.write("cmake_minimum_required(VERSION 3.18)\nproject(gorvant VERSION 9.9 LANGUAGES CXX)\n")
            problems = check_data.check_title(title, source)
        self.assertEqual(len(problems), 1, problems)
        self.assertRegex(problems[0], r"^shows version [0-9.]+, the build is 9\.9$")

    def test_bowl_plaque_text_centred(self):
        good = read("Winbowl.ans")
        self.assertEqual(check_data.check_bowl(good), [])
        at = good.index(b"BBS BOWL")
        # the words a column to the right, over the blank that followed them
        shifted = good[:at] + b" BBS BOWL" + good[at + len(b"BBS BOWL") + 1:]
        problems = check_data.check_bowl(shifted)
        self.assertTrue(any("plaque text has 3 and 1 blank cells" in p for p in problems), problems)

    def test_screen_file_end_byte(self):
        self.assertEqual(check_data.check_picture(b"x\x1a"), [])
        self.assertIn("does not end with byte 26", check_data.check_picture(b"xy"))
        self.assertIn("holds byte 26 before its end", check_data.check_picture(b"x\x1ay\x1a"))

    def test_values_are_read_as_the_game_reads_them(self):
        text = '"a, b","T"\r\n  "c",F\r\n12,"d"\r\n'
        self.assertEqual(check_data.read_values(text), ["a, b", "T", "c", "F", "12", "d"])


if __name__ == "__main__":
    unittest.main()
