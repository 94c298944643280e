"""Each of the nine drop-file formats starts a session and ends it: the
caller has played today, so the session is the welcome, the refusal, the
top-ten offer and the exit, with the drop file written back."""

import os
import struct

import dropfixtures as fx
from harness import DoorTest, text_lines

TODAY = "12-12-2026"
MINUTES = (60, 59)


class FormatTest(DoorTest):

    def session(self, build, name="John Carter", shown=None, extra_cfg=()):
        """Builds the drop file, runs the short session, returns (path,
        original bytes of every file in the node directory)."""
        d = self.folder.node_dir(1)
        path = build(d)
        originals = self.folder.snapshot(d)
        cfg = self.folder.config(path, extra=extra_cfg)
        shown = shown or name
        self.folder.set_ledger([(shown, 120, TODAY)])
        c = self.start(cfg)
        c.reach("Welcome to Gorvant Trivia")
        self.assertEqual(c.at(7, 29, len(shown)), shown, c.dump())
        c.play()
        self.assertEqual(c.wait_exit(), 0)
        self.assertIn("You can Only play Once a Day", c.raw_bytes().decode("cp437"))
        self.assertIn("Thank you for using Gorvant", c.text())
        self.assertIsNone(self.folder.read("TULVEX.ERR"))
        return path, originals

    def lines_back(self, path, count):
        back = text_lines(open(path, "rb").read())
        self.assertEqual(len(back), count, back)
        return back

    def test_door_sys(self):
        path, orig = self.session(fx.door_sys)
        self.assertDoorSysWrittenBack(path, fx.door_sys_lines())

    def test_door_sys_dos_style_path(self):
        # a DOS configuration: drive letter, backslashes, upper case
        def build(d):
            fx.door_sys(d)
            return "C:" + d.upper().replace("/", "\\") + "\\DOOR.SYS"
        self.session(build)
        self.assertDoorSysWrittenBack(os.path.join(self.folder.node_dir(1), "door.sys"),
                                      fx.door_sys_lines())

    def test_callinfo_bbs(self):
        path, orig = self.session(fx.callinfo)
        want = text_lines(orig["callinfo.bbs"])
        back = self.lines_back(path, 36)
        self.assertIn(int(back[4]), MINUTES, "line 5, minutes left")
        self.assertIn(int(back[8]), (5, 6), "line 9, minutes used since 09:55")
        want[4], want[8] = back[4], back[8]
        self.assertEqual(back, want)

    def test_dorinfo_def(self):
        path, orig = self.session(fx.dorinfo, shown="JOHN CARTER")
        want = text_lines(orig["dorinfo1.def"])
        back = self.lines_back(path, 13)
        self.assertEqual(back[10], " 100", "line 11 with its sign blank")
        self.assertIn(back[11], (" 60", " 59"), "line 12, minutes left with its sign blank")
        want[5] = want[5].strip()
        want[10], want[11] = back[10], back[11]
        self.assertEqual(back, want)

    def test_sfdoors_dat(self):
        path, orig = self.session(fx.sfdoors)
        want = text_lines(orig["sfdoors.dat"])[:32]  # empty line 33 is not written
        back = self.lines_back(path, 32)
        self.assertIn(int(back[6]), MINUTES, "line 7, minutes left")
        want[6] = back[6]
        self.assertEqual(back, want)

    def test_userinfo_dat(self):
        path, orig = self.session(fx.userinfo)
        d = self.folder.node_dir(1)
        self.assertEqual(open(os.path.join(d, "door.sys"), "rb").read(), orig["door.sys"],
                         "the DOOR.SYS beside USERINFO.DAT is not written")
        want = text_lines(orig["userinfo.dat"])
        back = self.lines_back(path, 19)
        self.assertIn(int(back[7]), MINUTES, "line 8, minutes left")
        want[7] = back[7]
        self.assertEqual(back, want)

    def test_gtuser_bbs(self):
        path, orig = self.session(fx.gtuser, extra_cfg=("1", "1"))
        self.assertEqual(open(path, "rb").read(), orig["gtuser.bbs"], "GTUSER.BBS is never written")

    def test_tribbs_sys(self):
        path, orig = self.session(fx.tribbs)
        want = text_lines(orig["tribbs.sys"])
        back = self.lines_back(path, 18)
        self.assertIn(int(back[6]), MINUTES, "line 7, minutes left")
        want[6] = back[6]
        self.assertEqual(back, want)

    def assertPcboardSysBack(self, path, orig):
        back = open(path, "rb").read()
        self.assertEqual(len(back), 128)
        used = struct.unpack_from("<h", back, 54)[0]
        left = struct.unpack_from("<h", back, 109)[0]
        self.assertIn(used, (5, 6), "offset 54, minutes used since 09:55")
        self.assertIn(left, MINUTES, "offset 109, minutes left")
        want = bytearray(orig)
        want[54:56] = back[54:56]
        want[109:111] = back[109:111]
        self.assertEqual(back, bytes(want))

    def test_pcboard_sys(self):
        path, orig = self.session(fx.pcboard_sys, shown="JOHN CARTER")
        self.assertPcboardSysBack(path, orig["pcboard.sys"])
        d = self.folder.node_dir(1)
        self.assertEqual(open(os.path.join(d, "users"), "rb").read(), orig["users"],
                         "the user record round-trips unchanged")

    def test_users_sys_short_and_long_record(self):
        for version in (1400, 1500):
            with self.subTest(version=version):
                self.folder.cleanup()
                self.folder = type(self.folder)()
                path, orig = self.session(lambda d: fx.users_sys(d, version=version),
                                          shown="JOHN CARTER")
                d = self.folder.node_dir(1)
                self.assertPcboardSysBack(os.path.join(d, "pcboard.sys"), orig["pcboard.sys"])
                self.assertEqual(open(os.path.join(d, "users"), "rb").read(), orig["users"])
                back = open(path, "rb").read()
                want = bytearray(orig["users.sys"])
                self.assertEqual(len(back), len(want))
                want[39] = 1
                self.assertRegex(back[134:140].decode("ascii"), r"^10:0\d $")
                want[134:140] = back[134:140]
                want[220:222] = struct.pack("<h", 20)  # earlier minutes + sysop change 0
                want[222:224] = struct.pack("<H", fx.day_number("991231") & 0xFFFF)
                self.assertEqual(back, bytes(want))
