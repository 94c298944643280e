"""Entries as the real boards make them: drop files named in lower case and
passed through %PCBDIR% or on the command line (/DROP=), the handle as the
public name, a node without a configuration of its own, the line a caller
gets when the door cannot start, line ends kept, the read-only DOOR32.SYS
exit and WWIV's seconds."""

import os
import socket
import statistics
import time

from harness import CANNOT_START, DoorTest, HERE, crlf, tcp_pair
from test_boards import NEGOTIATION, door32_lines

WWIV = os.path.join(HERE, "fixtures", "wwiv")


def wwiv_file(name):
    with open(os.path.join(WWIV, name), "rb") as f:
        return f.read()


class BoardEntryTest(DoorTest):

    def log(self):
        return (self.folder.read("gorvant.log") or b"").decode("cp437")

    def write_drop(self, node, name, data):
        path = os.path.join(self.folder.node_dir(node), name)
        with open(path, "wb") as out:
            out.write(data if isinstance(data, bytes) else crlf(data))
        return path

    def socket_session(self, drop_lines, name="door32.sys", args=(), cfg_line=None, telnet=False,
                       node=1, env=None):
        """A DOOR32.SYS session on an inherited socket (line 2 names it)."""
        door_end, caller_end = tcp_pair()
        fd = door_end.detach()
        lines = list(drop_lines)
        lines[1] = str(fd)
        drop = self.write_drop(node, name, lines)
        cfg = self.folder.config(cfg_line or drop, node=node)
        kw = dict(line="socket", door_fd=fd, caller_sock=caller_end, telnet=telnet)
        if telnet:
            kw["hello"] = NEGOTIATION
        return self.start(cfg, args=[a.format(drop=drop) for a in args], env=env or {}, **kw), drop

    # -- names ---------------------------------------------------------------

    def test_lower_case_names_through_pcbdir_and_the_command_line(self):
        f = self.folder
        node = f.node_dir(1)
        cases = [
            # (file, lines, how the path arrives)
            ("door32.sys", door32_lines("0", 0), "pcbdir"),
            ("door.sys", None, "pcbdir"),
            ("dorinfo1.def", None, "drop"),
            ("Door.Sys", None, "line1"),
        ]
        from dropfixtures import door_sys_lines
        dorinfo = ["Gorvant Test BBS", "JANE", "DOE", "COM1", "38400 BAUD,N,8,1", " 0", "JOHN",
                   "CARTER", "TUCSON, AZ", "1", "100", "60", "-1"]
        for name, lines, how in cases:
            with self.subTest(name=name, how=how):
                for old in os.listdir(node):
                    os.remove(os.path.join(node, old))
                if lines is None:
                    lines = dorinfo if name.startswith("dorinfo") else door_sys_lines()
                drop = self.write_drop(1, name, lines)
                env, args = {}, ["/FD"]
                if how == "pcbdir":
                    cfg = f.config("%PCBDIR%")
                    env["PCBDIR"] = drop
                elif how == "drop":
                    cfg = f.config("nowhere/DOOR.SYS")
                    args.append("/DROP=" + drop)
                else:
                    cfg = f.config(drop)
                c = self.start(cfg, args=args, env=env)
                c.reach("Welcome to Gorvant Trivia")
                self.assertEqual(c.at(7, 29, 11).upper(), "JOHN CARTER")
                c.hang_up()
                self.assertEqual(c.wait_exit(5), 0)

    def test_one_folder_for_the_stdio_and_the_socket_entry_and_the_handle_is_the_name(self):
        # One NODE1.CFG: the socket entry passes DOOR32.SYS on the command
        # line, the stdio entry DOOR.SYS; one ledger, one game a day. The
        # public name is the handle, in the case the board gave it.
        from dropfixtures import door_sys_lines
        f = self.folder
        f.set_ledger([("Old Timer", 300, "12-11-2026")])
        cfg_line = "%PCBDIR%/NOT-USED.SYS"
        lines = door32_lines("2", 0, name="StdioGame", real="John Q Real")
        c, drop = self.socket_session(lines, name="DOOR32.SYS", args=["/NOTELNET", "/DROP={drop}"],
                                      cfg_line=cfg_line)
        c.reach("Welcome to Gorvant Trivia")
        self.assertEqual(c.at(7, 29, 9), "StdioGame", c.dump())
        answered = c.play()
        self.assertEqual(c.wait_exit(), 0)
        self.assertEqual(len(answered), 16)
        self.assertIn("StdioGame", [r[0] for r in f.ledger()])
        self.assertNotIn("John Q Real", [r[0] for r in f.ledger()])
        blt = f.read("Gorvant.BLT").decode("cp437")
        self.assertIn("StdioGame", blt)

        # the stdio entry of the same board, same folder: the same caller
        stdio_drop = self.write_drop(1, "DOOR.SYS", door_sys_lines(name="StdioGame"))
        c2 = self.start("NODE1.CFG", args=["/FD", "/DROP=" + stdio_drop])
        c2.reach("You can Only play Once a Day")
        c2.hang_up()
        c2.wait_exit(5)

        # an all-upper handle is re-cased for the bulletin as before
        f.set_ledger([("Old Timer", 300, "12-11-2026")])
        lines = door32_lines("2", 0, name="JCARTER")
        c3, _ = self.socket_session(lines, name="DOOR32.SYS", args=["/NOTELNET", "/DROP={drop}"],
                                    cfg_line=cfg_line)
        c3.play()
        self.assertEqual(c3.wait_exit(), 0)
        blt = f.read("Gorvant.BLT").decode("cp437")
        self.assertIn("Jcarter", blt)
        self.assertNotIn("JCARTER", blt)

    # -- configurations --------------------------------------------------------

    def test_a_node_without_a_configuration_of_its_own(self):
        # ENiGMA numbers nodes without a limit: node 5 of a door set up for 4
        f = self.folder
        for n in range(1, 5):
            f.config("%PCBDIR%", node=n)
        drop = self.write_drop(5, "door32.sys", door32_lines("0", 0, node=5))
        c = self.start("NODE5.CFG", args=["/FD"], env={"PCBDIR": drop})
        c.reach("Welcome to Gorvant Trivia")
        c.hang_up()
        self.assertEqual(c.wait_exit(5), 0)
        self.assertIn("no NODE5.CFG: node 5 uses the shared configuration NODE1.CFG", self.log())
        # NODE.CFG, when there is one, goes first
        f.config("%PCBDIR%", node="")
        c = self.start("NODE5.CFG", args=["/FD"], env={"PCBDIR": drop})
        c.reach("Welcome to Gorvant Trivia")
        c.hang_up()
        c.wait_exit(5)
        self.assertIn("uses the shared configuration NODE.CFG", self.log())

    def test_the_line_a_caller_gets_when_the_door_cannot_start(self):
        f = self.folder
        node = f.node_dir(1)
        # a command line cut short by the board, on a pty
        c = self.start("NODE1.C", args=["/FD"])
        c.wait_text(CANNOT_START, timeout=5)
        told = c.first_byte_at - c.started_at
        self.assertEqual(c.wait_exit(10), 2)
        self.assertLess(told, 1.0)
        self.assertIn("configuration file NODE1.C: it is not there", self.log())
        self.assertIn("cannot start: NODE1.C:", self.log())
        # no node and no caller yet: the lines name neither
        self.assertNotIn(" node 0 ", self.log())
        self.assertNotIn("[-]", self.log())
        self.assertIsNone(f.read("TULVEX.ERR"))

        # ENiGMA's socket entry: the door connects to the board to say it
        lst = socket.socket()
        lst.bind(("127.0.0.1", 0))
        lst.listen(1)
        cfg = f.config(os.path.join(node, "door32.sys"))  # not written
        c = self.start(cfg, args=["/NOTELNET", f"/CONNECT={lst.getsockname()[1]}"], line="socket",
                       listener=lst)
        c.wait_text(CANNOT_START, timeout=5)
        self.assertEqual(c.wait_exit(10), 3)
        self.assertIn("door32.sys: the drop file is missing", self.log().lower())

        # an inherited socket named on the command line, a drop file refused
        door_end, caller_end = tcp_pair()
        fd = door_end.detach()
        drop = self.write_drop(1, "DOOR32.SYS", ["2", str(fd), "38400"])
        c = self.start(f.config(drop), args=[f"/SOCKET={fd}"], line="socket", door_fd=fd,
                       caller_sock=caller_end, telnet=True)
        c.wait_text(CANNOT_START, timeout=5)
        self.assertEqual(c.wait_exit(10), 1)
        self.assertIn("cannot start: " + drop + ": Input Past End", self.log())

    # -- what goes back, and when --------------------------------------------

    def test_line_ends_go_back_as_they_came(self):
        # WWIV's own DOOR.SYS (LF) and DORINFO1.DEF (CR LF)
        for name in ("door.sys", "dorinfo1.def"):
            with self.subTest(name=name):
                data = wwiv_file(name)
                drop = self.write_drop(1, name, data)
                c = self.start(self.folder.config(drop), args=["/FD"])
                c.reach("Welcome to Gorvant Trivia")
                c.hang_up()
                self.assertEqual(c.wait_exit(5), 0)
                back = open(drop, "rb").read()
                self.assertNotEqual(back, data, "not written back")
                lf_only = b"\r\n" not in data
                self.assertEqual(b"\r" not in back, lf_only, back)
                self.assertEqual(back.count(b"\n"), data.count(b"\n"))

    def test_a_door32_session_ends_at_once_and_writes_nothing(self):
        f = self.folder
        f.set_ledger([("John Carter", 500, "12-11-2026")])
        figures = []
        for _ in range(3):
            c, drop = self.socket_session(door32_lines("2", 0), args=["/NOTELNET"])
            before = open(drop, "rb").read()
            c.play(stop=lambda cl: "Answer T/F/Q ?" in cl.row(20))
            time.sleep(0.2)
            t0 = c.hang_up()
            c.wait_exit(10)
            figures.append(c.ended_at - t0)
            self.assertEqual(c.proc.returncode, 0)
            self.assertEqual(open(drop, "rb").read(), before)
        self.assertNotIn("Error writing System File", self.log())
        self.assertIsNone(f.read("TULVEX.ERR"))
        self.assertLess(statistics.median(figures), 1.0, figures)  # 4 s and more before

    def test_wwiv_door32_sys_gives_seconds(self):
        # The file as WWIV 5.9 wrote it, its line 2 set to this socket:
        # 2880 seconds are 48 minutes.
        lines = wwiv_file("door32.sys").decode("ascii").split("\n")[:11]
        c, drop = self.socket_session(lines, telnet=True)
        c.reach("Welcome to Gorvant Trivia")
        self.assertEqual(c.at(7, 29, 5), "ALICE")
        c.hang_up()
        self.assertEqual(c.wait_exit(5), 0)
        self.assertRegex(self.log(), r"session end: [^\n]*, 4[78] minutes left")


if __name__ == "__main__":
    import unittest
    unittest.main()
