"""gorvant --questions: a sysop's own bank checked, written in a fair order,
and played; and the sysop page's example of adding ten questions, run as it is
written."""

import os
import re
import subprocess

from harness import GORVANT, REPO_DATA, DoorTest, crlf, door_env, read_values

SYSOP_PAGE = os.path.join(os.path.dirname(REPO_DATA), "docs", "sysop.md")


def run(argv, cwd, env=None):
    return subprocess.run(argv, cwd=cwd, env=door_env(extra=env), capture_output=True,
                          timeout=60, text=True, errors="replace")


def fair_answers(n):
    """A mix of answers that no order rule beats in file order."""
    return ("TFTTTFFTFFFTFFTTTFTTFTTTFFTFFFTF" * (n // 32 + 1))[:n]


class QuestionsCommandTest(DoorTest):

    def bank(self, name, lines):
        return self.folder.write(name, "".join(line + "\n" for line in lines))

    def test_a_good_bank_and_each_kind_of_fault(self):
        shipped = os.path.join(REPO_DATA, "Triv1.dat")
        r = run([GORVANT, "--questions", shipped], cwd=self.folder.path)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("Nothing the door would refuse.", r.stdout)
        self.assertIn("Nothing a caller could exploit.", r.stdout)

        plain = [f"Plain question {k} about football {a}" for k, a in enumerate(fair_answers(32))]
        r = run([GORVANT, "--questions", self.bank("plain.txt", plain)], cwd=self.folder.path)
        self.assertEqual(r.returncode, 0, r.stdout)

        cases = [
            ("length", plain[:5] + ["X" * 75 + " T"] + plain[6:], "line 6 has 75 characters"),
            ("answer", plain[:5] + ["Plain question five Maybe"] + plain[6:],
             'line 6 has the answer "Maybe": T or F is needed'),
            ("count", plain[:15], "15 questions: the door needs at least 16"),
            ("duplicate", plain + [plain[0]], "line 33 repeats line 1"),
            ("order", [f'"Plain question {k} about football","{"TF"[k % 2]}"' for k in range(32)],
             "in the order given: flip the last verdict scores 16 of 16 in questions 1 to 16"),
            ("absolute words", [q.replace("Plain", "Never plain") if q.endswith("F") and k < 26 else q
                                for k, q in enumerate(plain)],
             'the word "never": 0 of 12 questions are true'),
            ("decoy", [q.replace("football", "Notre Dame football") if k in (1, 5, 6) else q
                       for k, q in enumerate(plain)],
             "notre dame stands in 3 false questions and 0 true ones (at most 2 more false): 2, 6, 7"),
        ]
        for label, lines, expected in cases:
            with self.subTest(label):
                r = run([GORVANT, "--questions", self.bank(label + ".txt", lines)],
                        cwd=self.folder.path)
                self.assertEqual(r.returncode, 1, r.stdout)
                self.assertIn(expected, r.stdout)
                if label in ("length", "answer", "count", "duplicate"):
                    self.assertIn("The door would refuse", r.stdout)
                else:
                    self.assertIn("A caller could exploit:", r.stdout)

        # a refused bank is never written; a missing one is named
        before = self.folder.read("Triv1.dat")
        r = run([GORVANT, "--questions", self.bank("short.txt", plain[:15]), "--write", "Triv1.dat"],
                cwd=self.folder.path)
        self.assertEqual(r.returncode, 1)
        self.assertIn("Nothing written", r.stdout)
        self.assertEqual(self.folder.read("Triv1.dat"), before)
        r = run([GORVANT, "--questions", "nowhere.txt"], cwd=self.folder.path)
        self.assertEqual(r.returncode, 1)
        self.assertIn("cannot read nowhere.txt", r.stderr)
        r = run([GORVANT, "--questions"], cwd=self.folder.path)
        self.assertEqual(r.returncode, 2)
        self.assertIn("--questions <bank> [--write <Triv1.dat>]",
                      run([GORVANT, "--help"], cwd=self.folder.path).stdout)

    def test_written_bank_is_ordered_fairly_and_a_whole_game_is_played_on_it(self):
        f = self.folder
        # twenty questions in file order T, F, T, F ...: a caller who flips
        # his last verdict would win every game
        lines = [f"Sysop question number {k} of our own {'TF'[k % 2]}" for k in range(20)]
        r = run([GORVANT, "--questions", self.bank("ours.txt", lines), "--write", "Triv1.dat"],
                cwd=f.path)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("Wrote Triv1.dat: 20 questions", r.stdout)
        written = f.read("Triv1.dat")
        self.assertTrue(written.endswith(b"\r\n"))
        values = read_values(written)
        self.assertEqual(sorted(values[0::2]), sorted(line[:-2] for line in lines))
        for question, answer in zip(values[0::2], values[1::2]):
            self.assertEqual(answer, "TF"[int(question.split()[3]) % 2])
        self.assertEqual([n for n in os.listdir(f.path) if ".tmp." in n], [])
        # the written file, checked again, has nothing to report
        r = run([GORVANT, "--questions", "Triv1.dat"], cwd=f.path)
        self.assertEqual(r.returncode, 0, r.stdout)
        # and a whole game is played on it
        f.write("Nextques.dat", b"0\r\n")
        cfg, drop = self.door_sys_session()
        c = self.start(cfg)
        answered = c.play()
        self.assertEqual(c.wait_exit(), 0)
        self.assertEqual([a[0] for a in answered], list(range(1, 17)))
        self.assertTrue(all(a[2] == "Right" for a in answered), answered)
        self.assertEqual(f.next_question(), 16)
        self.assertIsNone(f.read("TULVEX.ERR"))

    def test_sysop_page_example_of_ten_questions_of_ones_own(self):
        with open(SYSOP_PAGE, encoding="utf-8") as fh:
            text = fh.read()
        m = re.search(r"<!-- sysop-bank-example -->\n```sh\n(.*?)```\n<!-- end of sysop-bank-example -->",
                      text, re.S)
        self.assertIsNotNone(m, "the sysop page's example is marked")
        script = m.group(1)
        self.assertEqual(len(re.findall(r"^[^#].* [TF]$", script.split("END")[1], re.M)), 10)
        f = self.folder
        shipped = read_values(f.read("Triv1.dat"))
        path = os.path.dirname(os.path.abspath(GORVANT)) + os.pathsep + os.environ.get("PATH", "")
        r = subprocess.run(["sh", "-e", "-c", script], cwd=f.path, env=door_env(extra={"PATH": path}),
                           capture_output=True, text=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("Nothing the door would refuse.", r.stdout)
        self.assertIn("Nothing a caller could exploit.", r.stdout)
        self.assertIn("Wrote Triv1.dat: %d questions" % (len(shipped) // 2 + 10), r.stdout)
        values = read_values(f.read("Triv1.dat"))
        self.assertEqual(len(values), len(shipped) + 20)
        self.assertIn("Sammy Baugh played quarterback for Washington.", values[0::2])
        at = values.index("John Riggins was named MVP of Super Bowl XVIII.")
        self.assertEqual(values[at + 1], "F")
        # the door starts a game on it
        cfg, drop = self.door_sys_session()
        c = self.start(cfg)
        answered = c.play()
        self.assertEqual(c.wait_exit(), 0)
        self.assertEqual(len(answered), 16)
