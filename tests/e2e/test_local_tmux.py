"""A LOCAL session in a real terminal: tmux at 80 x 25 running the README's
main-job command (scripts/play.sh), keys sent with send-keys, the screen
read with capture-pane."""

import os
import shutil
import subprocess
import time
import unittest

from harness import DoorTest, GORVANT, REPO

TMUX = shutil.which("tmux")


def tmux(*args, check=True):
    return subprocess.run([TMUX, *args], capture_output=True, text=True, check=check).stdout


@unittest.skipUnless(TMUX, "tmux is not installed")
class LocalTmuxTest(DoorTest):

    def setUp(self):
        super().setUp()
        self.session = f"gve2e{os.getpid()}"
        # The real clock: scripts/play.sh also runs the build, which must not
        # see a faked time.
        env = {"TZ": "UTC", "GORVANT_FOLDER": self.folder.path, "TERM": "xterm-256color"}
        envs = " ".join(f"{k}='{v}'" for k, v in env.items())
        built = os.path.join(REPO, "build", "gorvant")
        self.used_play_sh = os.path.realpath(GORVANT) == os.path.realpath(built)
        if self.used_play_sh:
            # the README's command; its build is already up to date
            cmd = f"env {envs} bash {REPO}/scripts/play.sh"
        else:
            # the command scripts/play.sh ends with, on the executable under test
            cmd = f"cd {self.folder.path} && env {envs} {GORVANT} GORVANT.CFG LOCAL"
        # The pane's shell outlives the door, so that the door's last words
        # stay on the pane (tmux drops what a pane wrote just before its
        # process ended); the door's exit status goes to a file.
        self.status_file = os.path.join(self.folder.path, "exit-status")
        cmd = f"{cmd}; echo $? > {self.status_file}; sleep 600"
        tmux("-f", "/dev/null", "new-session", "-d", "-s", self.session, "-x", "80", "-y", "25", cmd)

    def tearDown(self):
        tmux("kill-session", "-t", self.session, check=False)
        if self.used_play_sh:
            # scripts/play.sh configures build/ without the unit tests; the
            # README's test command configures the same folder and expects them
            subprocess.run(["cmake", "-S", REPO, "-B", os.path.join(REPO, "build"), "-DGORVANT_TESTS=ON"],
                           capture_output=True)
        super().tearDown()

    def screen(self):
        return tmux("capture-pane", "-p", "-t", self.session).split("\n")[:25]

    def row(self, n):
        rows = self.screen()
        return (rows[n - 1] if len(rows) >= n else "").ljust(80)

    def dead(self):
        return os.path.exists(self.status_file)

    def exit_status(self):
        with open(self.status_file) as f:
            return f.read().strip()

    def keys(self, *keys):
        tmux("send-keys", "-t", self.session, *keys)

    def settle(self, timeout=15.0, quiet=0.3):
        """The screen after it has stopped changing."""
        end = time.monotonic() + timeout
        last, since = None, time.monotonic()
        while time.monotonic() < end:
            s = self.screen()
            if s != last:
                last, since = s, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return s
            if self.dead():
                return s
            time.sleep(0.05)
        return last

    def wait_for(self, pred, timeout, what):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            s = self.screen()
            if pred(s):
                return s
            time.sleep(0.1)
        self.fail(f"timed out waiting for {what}:\n" + "\n".join(self.screen()))

    def test_status_line_time_keys_and_a_whole_game(self):
        self.started = time.time()
        self.wait_for(lambda s: any("Press (ENTER) to Continue" in r for r in s), 45, "the title")
        self.settle()
        r24, r25 = self.row(24), self.row(25)
        self.assertTrue(r24.startswith("1 (LOCAL) SysOp"), r24)
        self.assertIn("Gorvant 1.5", r24)
        left = int(r25[69:73])
        self.assertIn(left, (999, 998), r25)
        self.assertEqual(r25[0], "G")

        def minutes(s):
            return int(s[24][69:73]) if s[24][69:73].strip().isdigit() else None

        # the sysop's time keys: up gives 5 minutes, down takes 5 (a minute
        # of the real clock may pass meanwhile)
        self.keys("Up")
        self.wait_for(lambda s: minutes(s) in (left + 5, left + 4), 5, "5 more minutes after Up")
        self.assertEqual(self.row(25)[69], "1", "1000 and more in columns 70 to 73")
        self.keys("Down", "Down")
        self.wait_for(lambda s: minutes(s) in (left - 5, left - 6), 5, "5 minutes fewer after Down, Down")
        # HOME shows the help page and brings the status line back
        self.keys("Home")
        self.wait_for(lambda s: "F3=Print[" in s[24], 5, "the help page")
        self.keys("Home")
        self.wait_for(lambda s: minutes(s) in (left - 5, left - 6), 5, "the status line again")

        questions, farewell = 0, False
        for _ in range(300):
            s = self.settle()
            text = "\n".join(s)
            if "Returning you to DOS" in text:
                farewell = True
            if self.dead():
                break
            r20 = s[19] if len(s) > 19 else ""
            if any("Press (ENTER) to Continue" in r for r in s):
                self.keys("Enter")
            elif "Want Instructions(Y/N)?" in text:
                self.keys("n")
            elif "Would you like to see the Top Ten List?" in text:
                self.keys("y")
            elif "Answer T/F/Q ?" in r20 and "Right" not in r20 and "Wrong" not in r20:
                questions += 1
                self.keys("t" if questions % 2 else "F")
            else:
                continue
            # wait for the screen to answer the key
            end = time.monotonic() + 5
            while self.screen() == s and time.monotonic() < end and not self.dead():
                time.sleep(0.05)
        self.assertTrue(self.dead(), "the game did not end")
        self.assertEqual(self.exit_status(), "0")
        self.assertEqual(questions, 16)
        led = self.folder.ledger()
        self.assertEqual(led[0][0], "SysOp")
        self.assertIn(led[0][2], (time.strftime("%m-%d-%Y", time.gmtime(self.started)),
                                  time.strftime("%m-%d-%Y", time.gmtime())))
        self.assertTrue(farewell or "Returning you to DOS" in "\n".join(self.screen()),
                        "the farewell was never on the screen")
