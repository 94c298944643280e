"""Today's boards: each starts the door the way it does (DOOR32.SYS or
BBSDEV.DRP, the caller on a pty, an inherited socket or a socket the door
connects to, raw telnet or a clean line) and a caller plays a whole game."""

import fcntl
import os
import signal
import socket
import struct
import termios
import time
import unittest

from harness import DoorTest, HERE, crlf, tcp_pair, text_lines
from test_hangup import proc_cpu

TODAY = "12-12-2026"
NEGOTIATION = open(os.path.join(HERE, "fixtures", "telnet-client-negotiation.bin"), "rb").read()


def door32_lines(comm, handle, minutes="60", emulation="1", node=1, name="John Carter",
                 real="John Q Carter"):
    """`name` is the handle (line 7), the name the door plays under."""
    return [comm, str(handle), "38400", "Test BBS 1.0", "17", real, name, "100",
            minutes, emulation, str(node)]


def bbsdev_lines(comm, param="", charset="IBM437", node=1, name="John Carter"):
    return ["1.0", comm, str(param), name, "user-17", "80", "25", "Y", "N", "", "",
            charset, "en-US", "ENiGMA 0.2", "Test BBS", "sysop", "100", str(node), "N"]


# How each board starts a door: the drop file (name, lines), the caller's
# line, the command line after the configuration file, and the caller's
# client. `fd` in a drop-file line or argument is the inherited socket.
BOARDS = {
    "synchronet_socket": dict(drop=("DOOR32.SYS", lambda fd: door32_lines("2", fd)),
                              line="socket", args=["/NOTELNET"]),
    "synchronet_stdio": dict(drop=("DOOR32.SYS", lambda fd: door32_lines("0", -1)),
                             line="pty", args=["/FD"], lf=True),
    "enigma_stdio": dict(drop=("DOOR32.SYS", lambda fd: door32_lines("0", 0)),
                         line="pty", args=["/FD"]),
    "enigma_socket": dict(drop=("DOOR32.SYS", lambda fd: door32_lines("2", -1)),
                          line="connect", args=["/NOTELNET", "/CONNECT={port}"]),
    "enigma_bbsdev_stdio": dict(drop=("BBSDEV.DRP", lambda fd: bbsdev_lines("stdio")),
                                line="pty", args=["/FD"], env_path=True),
    "wwiv_socket": dict(drop=("DOOR32.SYS", lambda fd: door32_lines("0", fd, minutes="3600")),
                        line="socket", args=[], telnet=True),
    "magicka_socket": dict(drop=("door32.sys", lambda fd: door32_lines("2", fd)),
                           line="socket", args=["/SOCKET={fd}"], telnet=True, encoding="utf-8"),
    "envy_socket": dict(drop=("door32.sys", lambda fd: door32_lines("0", fd)),
                        line="socket", args=[], telnet=True),
    "mystic_socket_on_stdio": dict(drop=("DOOR32.SYS", lambda fd: door32_lines("2", 0)),
                                   line="socket", args=[], telnet=True, stdio_is_socket=True),
    "maximus_socket": dict(drop=("Door32.Sys", lambda fd: door32_lines("2", fd)),
                           line="socket", args=[], telnet=True, encoding="utf-8"),
    "bbsdev_socket_utf8": dict(drop=("BBSDEV.DRP", lambda fd: bbsdev_lines("socket", fd, "UTF-8")),
                               line="socket", args=["/NOTELNET"], encoding="utf-8", env_path=True),
}


class Boards:
    """Starting the door as a board does."""

    def start_board(self, board, answer_probe=True, sndbuf=None):
        b = BOARDS[board]
        f = self.folder
        node = f.node_dir(1)
        kw = dict(line="socket" if b["line"] in ("socket", "connect") else b["line"],
                  telnet=b.get("telnet", False), encoding=b.get("encoding", "cp437"),
                  answer_probe=answer_probe)
        fd = None
        if b["line"] == "socket":
            door_end, caller_end = tcp_pair()
            if sndbuf:
                door_end.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, sndbuf)
                caller_end.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, sndbuf)
            fd = door_end.detach()
            kw.update(door_fd=fd, caller_sock=caller_end, stdio_is_socket=b.get("stdio_is_socket", False))
            if kw["telnet"]:
                kw["hello"] = NEGOTIATION
        port = None
        if b["line"] == "connect":
            lst = socket.socket()
            lst.bind(("127.0.0.1", 0))
            lst.listen(1)
            port = lst.getsockname()[1]
            kw["listener"] = lst
        name, lines = b["drop"]
        data = lines(fd)
        drop = os.path.join(node, name)
        with open(drop, "wb") as out:
            out.write("\n".join(data).encode("utf-8") + b"\n" if b.get("lf") else crlf(data))
        env = {}
        if b.get("env_path"):
            env["BBSDEV_DRP"] = drop
            cfg = f.config("%BBSDEV_DRP%")
        else:
            cfg = f.config(drop)
        args = [a.format(fd=fd, port=port) for a in b["args"]]
        c = self.start(cfg, args=args, env=env, **kw)
        return c, drop

    def door_log(self):
        return (self.folder.read("gorvant.log") or b"").decode("cp437")

    def play_whole_game(self, board):
        f = self.folder
        f.set_ledger([("Old Timer", 300, "12-11-2026")])
        c, drop = self.start_board(board)
        before = open(drop, "rb").read()
        c.reach("Welcome to Gorvant Trivia")
        self.assertEqual(c.at(5, 22, 25), "Welcome to Gorvant Trivia", c.dump())
        self.assertEqual(c.at(7, 29, 11), "John Carter")
        answered = c.play()
        self.assertEqual(c.wait_exit(), 0)
        self.assertEqual(len(answered), 16)
        self.assertTrue(all(a[2] == "Right" for a in answered), answered)
        self.assertIn("Thank you for using Gorvant", c.text())
        names = [r[0] for r in f.ledger()]
        self.assertIn("John Carter", names)
        self.assertIsNone(f.read("TULVEX.ERR"))
        # read only: the board's file stays as it was
        self.assertEqual(open(drop, "rb").read(), before)
        return c


class BoardTest(Boards, DoorTest):
    pass


def _board_test(board):
    def test(self):
        c = self.play_whole_game(board)
        b = BOARDS[board]
        log = [l for l in self.door_log().splitlines() if "session start" in l]
        self.assertEqual(len(log), 1, self.door_log())
        kind = {"socket": "socket", "connect": "socket", "pty": "pty"}[b["line"]]
        self.assertIn(f", line {kind} ", log[0])
        telnet = b["line"] != "pty" and "/NOTELNET" not in b["args"]
        self.assertIn("telnet on" if telnet else "telnet off", log[0])
        fmt = "BBSDEV.DRP" if b["drop"][0] == "BBSDEV.DRP" else "DOOR32.SYS"
        self.assertIn(f"format {fmt}", log[0])
        want = "UTF-8" if b.get("encoding") == "utf-8" else "CP437"
        self.assertIn(f"character set {want}", log[0])
        self.assertRegex(log[0], r"; drop file \S+ read and checked$")  # what --check left for the first call
    return test


for _board in BOARDS:
    setattr(BoardTest, f"test_whole_game_{_board}", _board_test(_board))


class LineTest(Boards, DoorTest):

    def test_utf8_screens_read_as_the_cp437_ones(self):
        shots = {}
        for board in ("envy_socket", "maximus_socket"):  # a CP437 and a UTF-8 terminal, detected
            c, _ = self.start_board(board)
            c.play(stop=lambda cl: "Answer T/F/Q ?" in cl.row(20))
            shots[board] = c.text()
            c.close()
        self.assertEqual(shots["envy_socket"], shots["maximus_socket"])
        self.assertTrue(any(ord(ch) > 127 for ch in shots["maximus_socket"]),
                        "no CP437 graphics on the screen compared")
        log = self.door_log()
        self.assertIn("character set CP437 (detected: 2 column(s))", log)
        self.assertIn("character set UTF-8 (detected: 1 column(s))", log)

    def test_terminal_keys_at_a_question_are_no_answers(self):
        f = self.folder
        f.set_ledger([("John Carter", 500, "12-11-2026")])
        c, _ = self.start_board("wwiv_socket")
        c.play(stop=lambda cl: "Answer T/F/Q ?" in cl.row(20))
        # VT100 F2 (ESC O Q), End (ESC [ F), SCO F8 (ESC [ T), one byte at a time
        for key in ("\x1bOQ", "\x1b[F", "\x1b[T"):
            for ch in key:
                c.send(ch)
                time.sleep(0.05)
        time.sleep(0.5)
        self.assertIn("Answer T/F/Q ?", c.row(20))
        self.assertNotIn("Right", c.row(20))
        self.assertNotIn("Wrong", c.row(20))
        self.assertFalse(c.exited)
        c.hang_up()
        c.wait_exit()
        self.assertEqual(f.ledger()[0][:2], ("John Carter", 500))  # no answer was taken

    def test_socket_door_with_stdin_at_dev_null_idles_cheaply(self):
        c, _ = self.start_board("synchronet_socket")
        c.reach("Want Instructions(Y/N)?")
        time.sleep(0.3)
        cpu0 = proc_cpu(c.proc.pid)
        time.sleep(3)
        used = proc_cpu(c.proc.pid) - cpu0
        self.assertLess(used, 0.03, f"{used * 1000:.1f} ms of CPU in 3 s idle")
        # no phantom keys from /dev/null: still at the same prompt
        self.assertIn("Want Instructions(Y/N)?", c.text())
        c.hang_up()
        self.assertEqual(c.wait_exit(5), 0)

    def test_caller_who_stops_reading_then_a_hang_up(self):
        # DOOR.SYS with the caller on a socket as standard I/O (/FD): the
        # drop file is written back
        from dropfixtures import door_sys, door_sys_lines
        f = self.folder
        node = f.node_dir(1)
        drop = door_sys(node)
        cfg = f.config(drop)
        door_end, caller_end = tcp_pair()
        door_end.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 2048)
        caller_end.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 2048)
        fd = door_end.detach()
        import subprocess
        from harness import GORVANT, door_env
        proc = subprocess.Popen([GORVANT, cfg, "/FD", "/CP437"], stdin=fd, stdout=fd,
                                stderr=subprocess.DEVNULL, cwd=f.path, env=door_env(),
                                start_new_session=True)
        os.close(fd)
        try:
            # answer the probe, then read nothing more while playing on blind:
            # instructions, pauses and answers soon fill the window
            caller_end.settimeout(10)
            caller_end.recv(16)
            caller_end.sendall(b"\x1b[1;1R")
            time.sleep(0.5)
            for _ in range(30):
                caller_end.sendall(b"Y\rT")
                time.sleep(0.1)
            time.sleep(1)
            self.assertIsNone(proc.poll(), "the door ended although the caller is there")
            queued = struct.unpack("i", fcntl.ioctl(caller_end.fileno(), termios.FIONREAD, b"\0" * 4))[0]
            self.assertGreater(queued, 1000, "the door's output never filled the caller's window")
            os.remove(drop)
            t0 = time.monotonic()
            os.kill(proc.pid, signal.SIGHUP)
            proc.wait(5)
            took = time.monotonic() - t0
            self.assertLess(took, 1.0)
            self.assertEqual(proc.returncode, 0)
            self.assertIsNotNone(f.find("door.sys", node), "drop file not written back")
            self.assertDoorSysWrittenBack(drop, door_sys_lines())
        finally:
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
            caller_end.close()

    def test_refused_drop_files_and_lines(self):
        f = self.folder
        node = f.node_dir(1)
        cases = [
            ("BBSDEV.DRP", bbsdev_lines("serial", "COM1"), ["/FD"], "communications type serial is not served"),
            ("BBSDEV.DRP", bbsdev_lines("socket", "77"), ["/FD"], "which is not an open socket"),
            ("BBSDEV.DRP", ["2.0"] + bbsdev_lines("stdio")[1:], ["/FD"], "version 2.0 is not 1.x"),
            ("DOOR32.SYS", door32_lines("2", 0), ["/SOCKET=0"], "descriptor 0 is not an open socket"),
        ]
        for name, lines, args, text in cases:
            drop = os.path.join(node, name)
            with open(drop, "wb") as out:
                out.write(crlf(lines))
            cfg = f.config(drop)
            c = self.start(cfg, args=args, line="pipe")
            self.assertNotEqual(c.wait_exit(10), 0, text)
            self.assertIn(text, self.door_log())
            self.assertIsNotNone(f.read("TULVEX.ERR"))
            self.assertEqual(f.ledger(), [("dummy record", 0, "11-03-1994")])

    def test_door32_stdio_with_minus_one_and_zero_on_pipes(self):
        for handle in ("-1", "0"):
            with self.subTest(handle=handle):
                node = self.folder.node_dir(1)
                drop = os.path.join(node, "DOOR32.SYS")
                with open(drop, "wb") as out:
                    out.write(crlf(door32_lines("0", handle)))
                cfg = self.folder.config(drop)
                c = self.start(cfg, args=["/FD"], line="pipe")
                c.reach("Want Instructions(Y/N)?")
                c.hang_up(output_too=True)
                self.assertEqual(c.wait_exit(5), 0)
                self.assertIn("DOOR32.SYS line 2 (" + handle + ") is no open socket", self.door_log())
                self.assertIn("line pipe", self.door_log())


if __name__ == "__main__":
    unittest.main()
