"""The caller's line is the caller's: a configuration path holding the
letters "local", or a drop file that describes the session as local, never
puts the sysop's status line, screen or hot keys (F5 opens a shell) on the
line that the board handed over with /FD."""

import os
import re
import stat
import time

from dropfixtures import door_sys, door_sys_lines
from harness import DEFAULT_TIME, DoorTest, crlf, text_lines

F5_XTERM = "\x1b[15~"


class CallersLineTest(DoorTest):

    def shell_marker(self):
        """A $SHELL that leaves a file behind when it is started."""
        marker = os.path.join(self.folder.root, "shell-ran")
        shell = os.path.join(self.folder.root, "sysop-shell")
        with open(shell, "w") as f:
            f.write(f"#!/bin/sh\ntouch {marker}\nexit 0\n")
        os.chmod(shell, stat.S_IRWXU)
        return marker, {"SHELL": shell, "TERM": "xterm"}

    def press_f5_and_check(self, c, marker):
        c.reach("The Last BBS Bowl was Won by...")
        c.send(F5_XTERM)
        time.sleep(1.5)
        self.assertFalse(os.path.exists(marker), "the caller's F5 started the sysop's shell")
        text = c.text()
        self.assertIn("John Carter", text, "the drop file's caller plays")
        for status in ("HOME=Help", "Times On=", "SysOp"):
            self.assertNotIn(status, text, f"sysop status line reached the caller\n{c.dump()}")

    def test_configuration_path_holding_local(self):
        f = self.folder
        d = f.node_dir(1)
        drop = door_sys(d)
        cfg_dir = os.path.join(f.root, "usr", "local", "bbs", "doors", "gorvant")
        os.makedirs(cfg_dir)
        cfg = os.path.join(cfg_dir, "NODE1.CFG")
        with open(cfg, "wb") as out:
            out.write(crlf([drop, "Gorvant Test BBS", "Jane", "Doe"]))
        marker, env = self.shell_marker()
        c = self.start(cfg, line="pty", env=env)
        self.press_f5_and_check(c, marker)
        c.hang_up()
        self.assertEqual(c.wait_exit(10), 0)
        self.assertDoorSysWrittenBack(drop, door_sys_lines())

    def test_drop_file_saying_local_under_fd(self):
        f = self.folder
        d = f.node_dir(1)
        drop = door_sys(d, port="COM0:")
        cfg = f.config(drop)
        marker, env = self.shell_marker()
        c = self.start(cfg, line="pty", env=env)
        self.press_f5_and_check(c, marker)
        c.hang_up()
        self.assertEqual(c.wait_exit(10), 0)
        self.assertDoorSysWrittenBack(drop, door_sys_lines(port="COM0:"))
        log = f.read("gorvant.log").decode("cp437")
        self.assertIn("drop file describes a local session (port COM0:", log)


class SilenceTest(DoorTest):

    def test_key_after_52_seconds_of_silence_on_a_pty_is_answered_at_once(self):
        # The door's clock runs three times as fast as the wall's: its 52
        # seconds of silence pass in 17.3, and a 2-second wait of the door
        # would still show as several hundred ms.
        speed = 3
        cfg, _ = self.door_sys_session()
        c = self.start(cfg, line="pty", when=f"{DEFAULT_TIME} x{speed}")
        c.play(stop=lambda cl: "Answer T/F/Q ?" in cl.row(20))
        with c.lock:
            prompt_at = c.last_output
            start = len(c.raw)
        time.sleep(max(0.0, prompt_at + 52.5 / speed - time.monotonic()))
        sent = time.monotonic()
        c.send("T")
        c.wait_for(lambda: re.search(rb"Right|Wrong", c.raw_bytes()[start:]), what="the verdict")
        with c.lock:
            end = re.search(rb"Right|Wrong", bytes(c.raw[start:])).end() + start
            arrived = next(t for t, n in c.arrivals if n >= end)
        self.assertLess((arrived - sent) * 1000, 100, "the verdict after 52 s of silence")
        self.assertIsNone(c.proc.poll(), "the session goes on")
