#!/usr/bin/python3
"""One caller through one board entry, for scripts/boards.sh.

  boards_play.py KIND KIT PORT USER PASSWORD ENTRY FOLDER EXE game|chat|again|hangup

KIND is synchronet, enigma or wwiv (the kit's caller.py is used); ENTRY the
entry's name in the board's list (ENiGMA: its command code); FOLDER the door
folder (the answers come from its Triv1.dat); EXE the installed executable,
by which the door's process is found.

game: logs on, opens the entry, plays all 16 questions (every fourth answer
wrong on purpose, each verdict checked), takes the top ten and waits for the
board's list. chat: the same game, and before the third answer the sysop
runs `gorvant --monitor` on the node (as the door's user, GORVANT_BOARDS_USER,
on a terminal of its own), starts a chat with F10, types a line and detaches
with Ctrl-] in the middle of the chat: the caller must get the game back and
answer the question. again: a caller who has played today opens the entry
(another entry of the same board): the door must tell them to come back
tomorrow, and no question may come. hangup: logs on, opens the entry, drops
the line at the first question and waits for the door's process to end.

Prints one line of JSON (node, seconds from the entry's key to the complete
title, seconds in the game, seconds from the hang-up to the door's exit) and
exits 0 when the run went as it should, 1 otherwise (the reason on stderr,
with the last screen).
"""
import csv
import json
import os
import re
import sys
import time

KIND, KIT, PORT, USER, PASSWORD, ENTRY, FOLDER, EXE, MODE = sys.argv[1:10]
sys.path.insert(0, KIT)
from caller import Caller  # noqa: E402
from boards_procs import door_pids  # noqa: E402

PAUSE = re.compile(r"\[PAUSE\]|Hit any key|Press any key|More\? \[Y/n/c\]", re.I)
QUESTION = "Answer T/F/Q ?"
TRACE = bool(os.environ.get("GORVANT_BOARDS_TRACE"))


class Line:
    """The kit's caller behind one face: the threaded callers of Synchronet and
    WWIV, and ENiGMA's pexpect one, which reads only while it is asked to."""

    def __init__(self):
        self.c = Caller(int(PORT))

    def poll(self, quiet=0.4, limit=10.0):
        if KIND == "enigma":
            end = time.monotonic() + limit
            while time.monotonic() < end and self.c.pump(quiet):
                pass
        else:
            self.c.wait_quiet(quiet, limit)

    def text(self):
        return self.c.text()

    def row(self, n):
        return self.c.row(n)

    def send(self, keys):
        if TRACE:
            sys.stderr.write("%.2f send %r\n%s\n" % (time.monotonic(), keys, self.dump()))
        before = len(self.c.raw)
        self.c.press(keys)
        # the answer, then a quiet screen: a prompt still showing is not yet answered
        end = time.monotonic() + 15
        while len(self.c.raw) == before and not self.dropped() and time.monotonic() < end:
            if KIND == "enigma":
                self.c.pump(0.05)
            else:
                time.sleep(0.01)
        self.poll(0.3)

    def dropped(self):
        return self.c.eof if KIND == "enigma" else self.c.closed.is_set()

    def login(self):
        self.c.login(USER, PASSWORD)

    def open(self):
        if KIND == "enigma":
            self.c.doors_menu()
            self.c.press(ENTRY + "\r")
        else:
            self.c.open_door(ENTRY)
        return time.monotonic()

    def at_board(self):
        if KIND == "enigma":
            return self.c.at_doors_menu()
        # Synchronet goes back to its main menu when the section has one program list
        return self.c.at_program_list() or self.c.at_main_menu()

    def board_pause(self):
        return KIND == "wwiv" and PAUSE.search(self.c.last_line())

    def dump(self):
        return self.c.snapshot() if KIND == "enigma" else self.c.dump()

    def hang_up(self):
        if KIND == "enigma":
            self.c.hangup()
        else:
            self.c.hang_up()

    def logoff(self):
        try:
            self.c.logoff()
        except Exception:  # the game is over; a log-off that stumbles is no fault of the door
            self.hang_up()


def node_of(pid):
    """The node number from the door's command line (NODEn.CFG)."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            args = f.read().decode("latin-1").split("\0")
    except OSError:
        return None
    for a in args:
        m = re.fullmatch(r"NODE(\d+)\.CFG", a, re.I)
        if m:
            return int(m.group(1))
    return None


def answers():
    key = {}
    with open(os.path.join(FOLDER, "Triv1.dat"), newline="", encoding="cp437") as f:
        for row in csv.reader(f):
            if len(row) >= 2:
                key[row[0].strip()[:60]] = row[1].strip().upper()
    return key


def fail(line, why):
    sys.stderr.write("%s: %s\n%s\n" % (ENTRY, why, line.dump()))
    line.hang_up()
    sys.exit(1)


def wait_until(line, pred, limit, what):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if pred():
            return
        if line.dropped():
            fail(line, "the board hung up while waiting for " + what)
        line.poll(0.05, 0.1) if KIND == "enigma" else time.sleep(0.02)
    if not pred():
        fail(line, "no %s within %.0f s" % (what, limit))


class Monitor:
    """`gorvant --monitor FOLDER NODE` on a pseudo-terminal of 80 x 25, run as
    the door's user as a sysop would run it; what it shows is read away by a
    thread so that it never blocks."""

    def __init__(self, node):
        import fcntl
        import pty
        import struct
        import termios
        import threading
        user = os.environ.get("GORVANT_BOARDS_USER", "")
        argv = [EXE, "--monitor", FOLDER, str(node)]
        if user and os.geteuid() == 0:
            import pwd
            home = pwd.getpwnam(user).pw_dir
            argv = ["/usr/sbin/runuser", "-u", user, "--", "/usr/bin/env", "HOME=" + home] + argv
        self.out = b""
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.environ["TERM"] = "xterm"
            os.environ.pop("XDG_RUNTIME_DIR", None)
            os.chdir(FOLDER)
            os.execv(argv[0], argv)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 26, 80, 0, 0))
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            try:
                data = os.read(self.fd, 4096)
            except OSError:
                return
            if not data:
                return
            self.out += data

    def send(self, keys):
        os.write(self.fd, keys)

    def wait(self, text, limit=10.0):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if text in self.out:
                return True
            time.sleep(0.05)
        return False

    def close(self):
        try:
            os.kill(self.pid, 15)
        except OSError:
            pass
        for _ in range(100):
            if os.waitpid(self.pid, os.WNOHANG)[0]:
                break
            time.sleep(0.05)
        os.close(self.fd)


def chat_and_detach(line, pid):
    """The sysop's chat, left with Ctrl-] in its middle: the caller gets the
    game back. Returns the seconds from the detach to the question again."""
    m = Monitor(node_of(pid))
    try:
        if not m.wait(b"Answer T/F/Q ?"):
            fail(line, "the monitor did not show the node:\n%r" % m.out[-2000:])
        m.send(b"\x1b[21~")  # F10
        wait_until(line, lambda: "Sysop CHAT active at" in line.text(), 10, "the sysop's chat")
        m.send(b"hello caller\r")
        wait_until(line, lambda: "hello caller" in line.text(), 10, "the sysop's words")
        detached = time.monotonic()
        m.send(b"\x1d")  # Ctrl-]: the monitor goes, in the middle of the chat
        end = time.monotonic() + 10
        ended = False
        while time.monotonic() < end:
            line.poll(0.2, 0.5)
            text = line.text()
            ended = ended or "Sysop CHAT ended" in text or "Sysop CHAT active" not in text
            paused = "Press (ENTER) to Continue" in text
            if ended and paused:
                line.send("\r")
            elif ended and QUESTION in line.row(20):
                break
        else:
            fail(line, "the caller is still in the chat 10 s after the monitor detached")
        return round(time.monotonic() - detached, 3)
    finally:
        m.close()


def main():
    line = Line()
    try:
        run(line)
    except (TimeoutError, ConnectionError, LookupError, RuntimeError, OSError) as e:
        fail(line, "%s: %s" % (type(e).__name__, e))


def run(line):
    result = {"entry": ENTRY, "mode": MODE}
    line.login()
    opened = line.open()
    # the title's prompt, drawn by the door (not a screen left from before it);
    # the door's own start is when its process is first seen (within ~20 ms)
    seen = []

    def title():
        if not seen and door_pids(EXE):
            seen.append(time.monotonic())
        return seen and "Press (ENTER) to Continue" in line.text()

    wait_until(line, title, 30, "title")
    result["start_to_title"] = round(time.monotonic() - opened, 3)
    result["door_start_to_title"] = round(time.monotonic() - seen[0], 3)
    pids = door_pids(EXE)
    if len(pids) != 1:
        fail(line, "expected one door process, found %r" % pids)
    result["node"] = node_of(pids[0])
    key = answers()
    asked = wrong = 0
    over = False
    deadline = time.monotonic() + 300
    while True:
        if time.monotonic() > deadline:
            fail(line, "the game did not end within 300 s")
        line.poll(0.4)
        if line.dropped():
            fail(line, "the board hung up after %d questions" % asked)
        text, r20 = line.text(), line.row(20)
        if over and line.board_pause():
            line.send("\r")
            continue
        if over and line.at_board():
            break
        if KIND == "enigma" and "smash your keyboard" in text and not line.at_board():
            line.send("\r")  # one of ENiGMA's pop-ups (an achievement after a door)
            continue
        if over and TRACE:
            sys.stderr.write("%.2f after the game\n%s\n" % (time.monotonic(), line.dump()))
        if "Once a Day" in text:
            if MODE != "again":
                fail(line, "the door refused the caller (once a day)")
            if not over:
                result["refused"] = True
                over = True
        if "Game Over" in line.row(6):
            over = True
        if "Press (ENTER) to Continue" in text:
            line.send("\r")
        elif "Want Instructions(Y/N)?" in text:
            line.send("N")
        elif "Would you like to see the Top Ten List?" in text:
            line.send("Y")
        elif "Would you like to see the League Top Ten?" in text:
            line.send("N")
        elif QUESTION in r20 and "Right" not in r20 and "Wrong" not in r20:
            if MODE == "hangup":
                pid = pids[0]
                dropped = time.monotonic()
                line.hang_up()
                while os.path.exists("/proc/%d" % pid) and time.monotonic() - dropped < 30:
                    try:  # a child of the board: gone once the board has reaped it
                        with open("/proc/%d/stat" % pid) as f:
                            if f.read().split(") ", 1)[1].startswith("Z"):
                                break
                    except OSError:
                        break
                    time.sleep(0.005)
                result["hangup_to_exit"] = round(time.monotonic() - dropped, 3)
                if result["hangup_to_exit"] >= 30:
                    sys.stderr.write("%s: the door still runs 30 s after the hang-up\n" % ENTRY)
                    print(json.dumps(result))
                    sys.exit(1)
                print(json.dumps(result))
                return
            if MODE == "again":
                fail(line, "a caller who played today on another entry got a question")
            asked += 1
            if MODE == "chat" and asked == 3:
                result["chat"] = chat_and_detach(line, pids[0])
            right = key.get(line.row(18)[5:].strip()[:60])
            if right is None:
                fail(line, "question %d is not in Triv1.dat" % asked)
            answer = right if asked % 4 else ("F" if right == "T" else "T")
            line.send(answer)
            wait_until(line, lambda: "Right" in line.row(20) or "Wrong" in line.row(20), 15,
                       "verdict")
            verdict = "Right" in line.row(20)
            if verdict != (answer == right):
                fail(line, "question %d: answered %s (key %s), the door said %s"
                     % (asked, answer, right, line.row(20).strip()))
            wrong += not verdict
        elif not over:
            before = text
            wait_until(line, lambda: line.text() != before or line.at_board(), 30, "the door")
    result["questions"] = asked
    result["game"] = round(time.monotonic() - opened, 3)
    if MODE == "again":
        if not result.get("refused"):
            fail(line, "the door did not refuse a caller who played today")
        line.logoff()
        print(json.dumps(result))
        return
    if asked != 16:
        fail(line, "the game ended after %d questions" % asked)
    line.logoff()
    print(json.dumps(result))


if __name__ == "__main__":
    main()
