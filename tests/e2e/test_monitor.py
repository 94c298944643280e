"""The node monitor through the executable: a caller on pipes (as a BBS
hands the line over), and `gorvant --monitor` in tmux at 80 x 25 beside it,
as the sysop would run it in another terminal."""

import os
import pwd
import re
import shutil
import signal
import subprocess
import time
import unittest

from harness import GORVANT, DoorTest, as_user, reachable, text_lines

FAKE_NODE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_node.py")
PLANTER = "gvplanter"
from dropfixtures import door_sys, door_sys_lines

TMUX = shutil.which("tmux")
SETPRIV = shutil.which("setpriv")
NOBODY = 65534


class Monitor:
    """`gorvant --monitor NODE` in a tmux pane of its own."""

    def __init__(self, test, node, user=None, rows=25, shell="/bin/sh"):
        self.test = test
        self.name = f"m{len(test.monitors)}"
        self.status_file = os.path.join(test.folder.root, f"{self.name}.status")
        prefix, door = "", GORVANT
        if user is not None:
            prefix = f"{SETPRIV} --reuid={user} --regid={user} --clear-groups "
            door = reachable(GORVANT)
        cmd = (f"cd {test.folder.path} && env -u XDG_RUNTIME_DIR TERM=xterm-256color LANG=C.UTF-8 SHELL={shell} "
               f"{prefix}{door} --monitor {node}; echo $? > {self.status_file}.new; "
               f"mv {self.status_file}.new {self.status_file}; sleep 600")
        test.tmux("new-session", "-d", "-s", self.name, "-x", "80", "-y", str(rows), cmd)
        test.monitors.append(self)

    def rows(self):
        out = self.test.tmux("capture-pane", "-p", "-t", self.name).split("\n")
        return (out + [""] * 26)[:26]

    def row(self, n):
        return self.rows()[n - 1].ljust(80)

    def text(self):
        return "\n".join(self.rows())

    def keys(self, *keys):
        self.test.tmux("send-keys", "-t", self.name, *keys)

    def type(self, text):
        self.test.tmux("send-keys", "-t", self.name, "-l", text)

    def ended(self):
        # the exit status is written beside the file and renamed into place,
        # so a file that exists is whole
        return os.path.exists(self.status_file)

    def status(self):
        with open(self.status_file) as f:
            return int(f.read().strip())

    def wait_for(self, pred, what, timeout=15):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if pred(self):
                return
            time.sleep(0.05)
        self.test.fail(f"monitor {self.name}: timed out waiting for {what}\n" + self.text())

    def wait_text(self, text, timeout=15):
        self.wait_for(lambda m: text in m.text(), repr(text), timeout)

    def minutes_left(self):
        field = self.row(25)[69:73].strip()
        return int(field) if field.isdigit() else None


class MonitorBase(DoorTest):
    """Callers, monitors in tmux and --nodes beside them."""

    def setUp(self):
        super().setUp()
        self.monitors = []
        self.tmux_socket = f"gve2emon{os.getpid()}"

    def tearDown(self):
        subprocess.run([TMUX, "-L", self.tmux_socket, "kill-server"], capture_output=True)
        super().tearDown()

    def tmux(self, *args):
        return subprocess.run([TMUX, "-L", self.tmux_socket, "-f", "/dev/null", *args],
                              capture_output=True, text=True).stdout

    def caller_at_question(self, node=1, name="John Carter"):
        d = self.folder.node_dir(node)
        drop = door_sys(d, name=name, node=node)
        c = self.start(self.folder.config(drop, node=node), line="pipe")
        c.play(stop=lambda cl: "Answer T/F/Q ?" in cl.row(20))
        return c, drop

    def nodes(self, user_env=None):
        out = subprocess.run([GORVANT, "--nodes"], cwd=self.folder.path, capture_output=True, text=True,
                             env={"PATH": "/usr/bin:/bin", "TZ": "UTC"}, timeout=30)
        self.assertEqual(out.returncode, 0, out.stderr)
        return out.stdout.splitlines()


@unittest.skipUnless(TMUX, "tmux is not installed")
class MonitorTest(MonitorBase):

    def test_sysop_watches_adds_time_chats_and_hangs_up(self):
        c, drop = self.caller_at_question(node=2)
        m = Monitor(self, 2)
        m.wait_text("Answer T/F/Q ?")
        # the caller's picture, and the status line below it
        m.wait_for(lambda m: all(m.row(r).rstrip() == c.row(r).rstrip() for r in range(1, 24)),
                   "the caller's picture on rows 1 to 23")
        self.assertTrue(m.row(24).startswith("2 (38400E) John Carter"), m.row(24))
        left = m.minutes_left()
        self.assertIsNotNone(left, m.row(25))

        # Up: five more minutes on the status line
        m.keys("Up")
        m.wait_for(lambda m: m.minutes_left() == left + 5, "five more minutes")

        # F10: a chat both ways; only the monitor's ESC ends it
        m.keys("F10")
        c.wait_text("Sysop CHAT active at")
        m.wait_text("Sysop CHAT active at")
        m.type("hello caller")
        m.keys("Enter")
        c.wait_text("hello caller")
        c.send("hi sysop\r")
        m.wait_text("hi sysop")
        c.send("\x1b")
        time.sleep(0.3)
        self.assertNotIn("Sysop CHAT ended", c.text())
        m.keys("Escape")
        c.wait_text("Sysop CHAT ended at")
        c.wait_for(c.pause_shown, what="the pause prompt after the chat")
        c.send("\r")
        c.wait_for(lambda: "Answer T/F/Q ?" in c.row(20) and not c.pause_shown(), what="the game again")
        m.wait_for(lambda m: "Answer T/F/Q ?" in m.row(20), "the game again on the monitor")
        shown = m.minutes_left()

        # F8: the call ends, the drop file is written back with the time shown
        m.keys("F8")
        self.assertEqual(c.wait_exit(15), 0)
        m.wait_for(lambda m: m.ended(), "the monitor's end")
        self.assertEqual(m.status(), 0)
        self.assertIn("The session on node 2 has ended.", m.text())
        back = text_lines(open(drop, "rb").read())
        self.assertEqual(int(back[18]), shown, "the drop file's minutes left and the status line agree")
        want = door_sys_lines(node=2)
        self.assertEqual(int(want[18]) + 5, shown)

        log = "\n".join(self.folder.log_lines())
        self.assertIn("monitor attached (uid 0)", log)
        self.assertIn("session end: sysop (F8)", log)
        self.assertNotIn("hello caller", log)
        self.assertNotIn("hi sysop", log)
        self.assertFalse(os.listdir(os.path.join(self.folder.path, "run")), "the node's socket is removed")

    def test_detach_reattach_and_two_monitors(self):
        c, _ = self.caller_at_question()
        # a terminal with a row to spare shows the monitor's own bottom line
        first, second = Monitor(self, 1, rows=26), Monitor(self, 1)
        for m in (first, second):
            m.wait_text("Answer T/F/Q ?")
        self.assertIn("node 1   Ctrl-] detaches", first.row(26))
        left = second.minutes_left()

        # Ctrl-] detaches the first one; the session goes on untouched
        first.keys("C-]")
        first.wait_for(lambda m: m.ended(), "the detach")
        self.assertEqual(first.status(), 0)
        self.assertIn("Detached from node 1; the session goes on.", first.text())
        c.press("T")
        c.wait_for(lambda: "Right" in c.row(20) or "Wrong" in c.row(20), what="the verdict")
        second.wait_for(lambda m: m.row(20).rstrip() == c.row(20).rstrip(), "the verdict on the second monitor")

        # a monitor attached mid-game gets the screen as it stands, and its
        # keys reach the door like the others'
        third = Monitor(self, 1)
        third.wait_for(lambda m: m.row(20).rstrip() == c.row(20).rstrip(), "the verdict on a new monitor")
        third.keys("Up")
        second.wait_for(lambda m: m.minutes_left() == left + 5, "Up from the third monitor, seen on the second")
        self.assertFalse(c.exited)
        log = "\n".join(self.folder.log_lines())
        self.assertEqual(log.count("monitor attached"), 3, log)
        self.assertIn("monitor detached", log)

    def test_a_chat_ends_when_its_monitor_goes(self):
        """A chat started with F10 in a monitor ends when that monitor
        detaches (Ctrl-]) or its connection closes for any other reason (here
        it is killed): the caller gets the game back and answers on."""
        c, _ = self.caller_at_question()
        for how in ("detached", "killed"):
            with self.subTest(how=how):
                m = Monitor(self, 1)
                m.wait_text("Answer T/F/Q ?")
                m.keys("F10")
                c.wait_text("Sysop CHAT active at")
                m.wait_text("Sysop CHAT active at")
                if how == "detached":
                    m.keys("C-]")
                    m.wait_for(lambda m: m.ended(), "the detach")
                else:
                    shell = int(self.tmux("display-message", "-p", "-t", m.name, "#{pane_pid}").strip())
                    with open(f"/proc/{shell}/task/{shell}/children") as f:
                        children = [int(p) for p in f.read().split()]
                    self.assertEqual(len(children), 1, children)
                    os.kill(children[0], signal.SIGKILL)
                c.wait_text("Sysop CHAT ended at")
                c.wait_for(c.pause_shown, what="the pause prompt after the chat")
                c.send("\r")
                c.wait_for(lambda: "Answer T/F/Q ?" in c.row(20) and not c.pause_shown(), what="the game again")
        c.press("T")
        c.wait_for(lambda: "Right" in c.row(20) or "Wrong" in c.row(20), what="the verdict")
        self.assertFalse(c.exited)

    def test_shell_runs_in_the_monitors_terminal_while_the_caller_waits(self):
        c, _ = self.caller_at_question()
        m = Monitor(self, 1)
        m.wait_text("Answer T/F/Q ?")
        m.keys("F5")
        c.wait_text("Sysop has exited to DOS ...")
        # the shell is the monitor's: what is typed there runs there
        m.type("echo in-the-$((6*7))-shell")
        m.keys("Enter")
        m.wait_text("in-the-42-shell")
        time.sleep(0.5)
        self.assertNotIn("I'm back", c.text(), "the caller waits while the shell runs")
        m.type("exit")
        m.keys("Enter")
        c.wait_text("I'm back. Thanks for waiting!")
        c.wait_for(c.pause_shown, what="the pause prompt after the shell")
        c.send("\r")
        c.wait_for(lambda: "Answer T/F/Q ?" in c.row(20) and not c.pause_shown(), what="the game again")
        m.wait_for(lambda m: m.row(20).rstrip() == c.row(20).rstrip(), "the game again on the monitor")

    @unittest.skipUnless(SETPRIV, "setpriv is not installed")
    def test_another_users_monitor_is_refused(self):
        c, _ = self.caller_at_question()
        # the door runs as root; the monitor as nobody, who may enter the folder
        for p in (self.folder.root, self.folder.path):
            os.chmod(p, 0o755)
        m = Monitor(self, 1, user=NOBODY)
        m.wait_for(lambda m: m.ended(), "the refusal")
        self.assertEqual(m.status(), 1)
        self.assertIn("Permission denied", m.text().replace("\n", ""))

        # even with the run folder and the socket opened up by mistake, the
        # door itself turns the other user away and logs it
        run = os.path.join(self.folder.path, "run")
        os.chmod(run, 0o755)
        os.chmod(os.path.join(run, "node1.sock"), 0o666)
        m2 = Monitor(self, 1, user=NOBODY)
        m2.wait_for(lambda m: m.ended(), "the refusal")
        self.assertEqual(m2.status(), 1)
        # refused at once: before or after the monitor's hello went out
        self.assertRegex(m2.text(), r"[Nn]ode 1 refused the monitor \(see gorvant.log\)")
        log = "\n".join(self.folder.log_lines())
        self.assertRegex(log, rf"monitor refused: peer uid {NOBODY} \(pid \d+\) is neither the door's uid 0 nor root")
        self.assertNotIn("monitor attached", log)
        self.assertFalse(c.exited)
        c.press("T")
        c.wait_for(lambda: "Right" in c.row(20) or "Wrong" in c.row(20), what="the game going on")

    def test_nodes_lists_running_sessions_and_forgets_a_killed_one(self):
        callers = {}
        for node, name in ((1, "Ann Able"), (2, "Bob Baker"), (3, "Cy Carter")):
            callers[node], _ = self.caller_at_question(node=node, name=name)
        lines = self.nodes()
        self.assertEqual(lines[0].split(), ["Node", "Caller", "Left", "Idle", "Where"])
        rows = lines[1:]
        self.assertEqual(len(rows), 3, lines)
        for row, (node, name) in zip(rows, ((1, "Ann Able"), (2, "Bob Baker"), (3, "Cy Carter"))):
            self.assertRegex(row, rf"^\s+{node}  {name}\s+\d+\s+\d+s  question 1 of 16, 0 to 0$")

        callers[2].proc.send_signal(signal.SIGKILL)
        callers[2].wait_exit(10)
        socket2 = os.path.join(self.folder.path, "run", "node2.sock")
        self.assertTrue(os.path.exists(socket2), "a killed door cannot remove its socket")
        rows = self.nodes()[1:]
        self.assertEqual([int(r.split()[0]) for r in rows], [1, 3], rows)
        self.assertFalse(os.path.exists(socket2), "the dead node's socket is removed")

        # a new door on node 2 takes it over; a second door on node 3 runs without a monitor
        self.caller_at_question(node=2, name="Dee Dunn")
        self.caller_at_question(node=3, name="Eve Early")
        rows = self.nodes()[1:]
        self.assertEqual([r.split()[1] for r in rows], ["Ann", "Dee", "Cy"], rows)
        log = "\n".join(self.folder.log_lines())
        self.assertRegex(log, r"node 3 \[Eve Early\] no monitor for this session: node 3 is running already")

    def test_no_extra_wakeups_when_idle(self):
        c, _ = self.caller_at_question()

        def switches_per_second(seconds=5.0):
            def vcs():
                for line in open(f"/proc/{c.proc.pid}/status"):
                    if line.startswith("voluntary_ctxt_switches:"):
                        return int(line.split()[1])
            v0, t0 = vcs(), time.monotonic()
            time.sleep(seconds)
            return (vcs() - v0) / (time.monotonic() - t0)

        time.sleep(1)
        alone = switches_per_second()
        self.assertLessEqual(alone, 1.5, "an idle door wakes about once a second")
        m = Monitor(self, 1)
        m.wait_text("Answer T/F/Q ?")
        time.sleep(1)
        watched = switches_per_second()
        self.assertLessEqual(watched, 1.5, "an idle screen sends a monitor nothing")


def planter_uid():
    """A user of its own for what another local user plants (made once)."""
    try:
        return pwd.getpwnam(PLANTER).pw_uid
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", PLANTER],
                       check=True, capture_output=True)
        return pwd.getpwnam(PLANTER).pw_uid


# Fields a hostile node answers --nodes with: a window title, a clipboard
# write, a clear screen, DEL, the 8-bit CSI and its UTF-8 form.
HOSTILE_INFO = r"7\t\x1b]0;owned\x07Eve\x1b]52;c;ZWNobyBvd25lZA==\x07\x1b[2J\x7f\x9b\xc2\x9b2J\t30\t1\there\x1b[H"


@unittest.skipUnless(TMUX and os.geteuid() == 0 and shutil.which("useradd"), "needs tmux, root and useradd")
class PlantedRunFolderTest(MonitorBase):
    """Another local user plants the run folder, or a node socket of their own,
    before the sysop looks: nothing of it is believed."""

    def setUp(self):
        super().setUp()
        self.uid = planter_uid()
        self.fakes = []
        for p in (self.folder.root, self.folder.path):
            os.chmod(p, 0o755)

    def tearDown(self):
        for proc in self.fakes:
            proc.kill()
            proc.wait()
        super().tearDown()

    def fake_node(self, sock, mode, info="", uid=None):
        log = os.path.join(self.folder.root, f"fake{len(self.fakes)}.log")
        open(log, "w").close()
        os.chmod(log, 0o666)
        uid = self.uid if uid is None else uid

        def become():
            if uid != 0:
                os.setgroups([])
                os.setgid(uid if uid == self.uid else 0)
                os.setuid(uid)

        proc = subprocess.Popen(["python3", reachable(FAKE_NODE), sock, log, mode, info], preexec_fn=become,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.fakes.append(proc)
        end = time.monotonic() + 10
        while "listening" not in open(log).read():
            self.assertLess(time.monotonic(), end, "the fake node did not start")
            time.sleep(0.05)
        return log

    def run_gorvant(self, *args):
        return subprocess.run([GORVANT, *args], cwd=self.folder.path, capture_output=True,
                              env={"PATH": "/usr/bin:/bin", "TZ": "UTC"}, timeout=30)

    def assertNoControls(self, data):
        for bad in (b"\x1b", b"\x07", b"\x7f", b"\x9b"):
            self.assertNotIn(bad, data)

    def test_a_run_folder_of_another_user_is_not_used(self):
        os.chmod(self.folder.path, 0o777)  # a door folder the node users share
        run = os.path.join(self.folder.path, "run")
        log = self.fake_node(os.path.join(run, "node7.sock"), "shell", HOSTILE_INFO)
        self.assertEqual(os.stat(run).st_uid, self.uid)

        out = self.run_gorvant("--nodes")
        self.assertNoControls(out.stdout + out.stderr)
        # one line that says why, and no claim that nothing runs
        self.assertEqual(out.stderr.decode(),
                         f"gorvant: the run folder {run} belongs to uid {self.uid} ({PLANTER}), who is neither "
                         f"you, root nor the door folder's owner: not used\n")
        self.assertEqual(out.stdout.decode(), "")
        self.assertEqual(out.returncode, 1)
        out = self.run_gorvant("--monitor", "7")
        self.assertEqual(out.returncode, 1)
        self.assertIn("node 7 is not running in this door folder", out.stderr.decode())
        # the same door folder named from elsewhere
        for args in (["--nodes", self.folder.path], ["--monitor", self.folder.path, "7"]):
            out = subprocess.run([GORVANT, *args], cwd="/", capture_output=True, timeout=30)
            self.assertIn(f"the run folder {run} belongs to uid {self.uid} ({PLANTER})", out.stderr.decode(), args)
            self.assertNoControls(out.stdout + out.stderr)
        self.assertEqual(open(log).read(), "listening\n", "nothing was said to the planted node")

        # a real door says why it runs without a monitor
        self.caller_at_question(node=1)
        self.assertTrue(any(f"no monitor for this session: the run folder {run} belongs to uid {self.uid}" in l
                            for l in self.folder.log_lines()), self.folder.log_lines())

    def test_root_watches_the_nodes_of_the_door_folders_owner(self):
        """The board runs its doors as the door folder's owner: root's --nodes
        and --monitor see and attach to them."""
        f = self.folder
        for dirpath, dirs, names in os.walk(f.path):
            for n in dirs + names:
                os.lchown(os.path.join(dirpath, n), self.uid, self.uid)
        os.chown(f.path, self.uid, self.uid)
        node = f.node_dir(1)
        drop = door_sys(node, name="John Carter")
        for p in (node, drop):
            os.chown(p, self.uid, self.uid)
        cfg = f.config(drop)
        os.chown(os.path.join(f.path, cfg), self.uid, self.uid)
        c = self.start(cfg, line="pipe", when=None, argv=as_user(self.uid) + [reachable(GORVANT), cfg, "/FD"])
        c.play(stop=lambda cl: "Answer T/F/Q ?" in cl.row(20))
        run = os.path.join(f.path, "run")
        self.assertEqual(os.stat(run).st_uid, self.uid)

        # root's own runtime folder, which the folder's owner may not enter,
        # is left alone
        xdg = os.path.join(f.root, "root-runtime")
        os.mkdir(xdg, 0o700)
        out = subprocess.run([GORVANT, "--nodes"], cwd=f.path, capture_output=True, timeout=30,
                             env={"PATH": "/usr/bin:/bin", "TZ": "UTC", "XDG_RUNTIME_DIR": xdg})
        self.assertEqual(out.returncode, 0, out.stderr)
        # nothing refused (root may say that it runs as the folder's owner)
        for line in out.stderr.decode().splitlines():
            self.assertIn(f"running as {PLANTER}", line)
        rows = out.stdout.decode().splitlines()
        self.assertEqual(len(rows), 2, rows)
        self.assertRegex(rows[1], r"^\s+1  John Carter ")
        m = Monitor(self, 1)
        m.wait_text("Answer T/F/Q ?")
        m.keys("Up")
        m.keys("C-]")
        m.wait_for(lambda m: m.ended(), "the detach")
        self.assertEqual(m.status(), 0)
        self.assertRegex("\n".join(f.log_lines()), rf"monitor attached \(uid (0|{self.uid})\)")
        self.assertFalse(c.exited)

    def test_a_node_of_another_user_in_the_sysops_run_folder_is_not_trusted(self):
        run = os.path.join(self.folder.path, "run")
        os.mkdir(run, 0o700)
        # bound where the planter may, then found in the run folder (as a
        # rename by someone who could write there would leave it)
        spot = os.path.join(self.folder.root, "spot")
        os.mkdir(spot, 0o777)
        os.chmod(spot, 0o777)
        log = self.fake_node(os.path.join(spot, "node7.sock"), "shell", HOSTILE_INFO)
        os.rename(os.path.join(spot, "node7.sock"), os.path.join(run, "node7.sock"))
        # and beside it a file that only looks like a socket, and a dead door's socket
        with open(os.path.join(run, "node5.sock"), "w") as f:
            f.write("keep me")
        import socket as sk
        dead = sk.socket(sk.AF_UNIX, sk.SOCK_STREAM)
        dead.bind(os.path.join(run, "node6.sock"))
        dead.close()

        out = self.run_gorvant("--nodes")
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertNoControls(out.stdout + out.stderr)
        rows = out.stdout.decode().splitlines()[1:]
        self.assertEqual(len(rows), 1, rows)
        # its socket is the planter's (the process listening there is too)
        self.assertEqual(rows[0], f"   7  (running, not trusted: its socket belongs to uid {self.uid} ({PLANTER}), "
                                  f"who is neither you, root nor the door folder's owner)")
        self.assertTrue(os.path.isfile(os.path.join(run, "node5.sock")), "only sockets are removed")
        self.assertFalse(os.path.exists(os.path.join(run, "node6.sock")), "a dead door's socket goes")

        m = Monitor(self, 7)
        m.wait_for(lambda m: m.ended(), "the refusal")
        self.assertEqual(m.status(), 1)
        self.assertIn("cannot attach to node 7: not trusted", m.text())
        self.assertEqual(open(log).read(), "listening\n", "nothing was said to the untrusted node")

    def test_the_monitor_runs_a_shell_only_when_its_sysop_pressed_f5(self):
        run = os.path.join(self.folder.path, "run")
        os.mkdir(run, 0o700)
        marker = os.path.join(self.folder.root, "shell-ran")
        shell = os.path.join(self.folder.root, "shell.sh")
        with open(shell, "w") as f:
            f.write(f"#!/bin/sh\necho ran >> {marker}\n")
        os.chmod(shell, 0o755)
        # a node of the sysop's own user (so trusted) on node 0, asking for
        # a shell as soon as the monitor says hello
        log = self.fake_node(os.path.join(run, "node0.sock"), "shell", r"0\tZero Caller\t30\t2\tquestion 1", uid=0)

        rows = self.nodes()[1:]
        self.assertEqual(len(rows), 1, rows)
        self.assertRegex(rows[0], r"^\s+0  Zero Caller\s+30\s+2s  question 1$")
        out = subprocess.run([GORVANT, "--nodes", self.folder.path], cwd="/", capture_output=True, text=True,
                             timeout=30)
        self.assertEqual(out.stdout.splitlines()[1:], rows)

        m = Monitor(self, 0, shell=shell)
        end = time.monotonic() + 10
        while "h\n" not in open(log).read():
            self.assertLess(time.monotonic(), end, "the monitor did not answer the node's word")
            time.sleep(0.05)
        self.assertFalse(os.path.exists(marker), "no shell on the node's word")
        m.keys("F5")
        end = time.monotonic() + 10
        while not os.path.exists(marker):
            self.assertLess(time.monotonic(), end, "the sysop's F5 started no shell\n" + open(log).read())
            time.sleep(0.05)
        self.assertIn("K 003f", open(log).read())
        time.sleep(0.5)
        self.assertEqual(open(marker).read(), "ran\n", "one shell for one F5")
