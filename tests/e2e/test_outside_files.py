"""Files the door opens from outside: a FIFO (or a device) in place of a
PCBoard file never stalls the door; it is reported at once as a
"Path/File access error" with the reading step's location, and the caller
gets only the line that the door cannot start."""

import os
import time

import dropfixtures as fx
from harness import CANNOT_START_BYTES, DoorTest, text_lines


class OutsideFilesTest(DoorTest):

    def fifo_in_place_of(self, family, name, location):
        f = self.folder
        d = f.node_dir(1)
        path = family(d)
        cfg = f.config(path)
        fifo = os.path.join(d, name)
        os.remove(fifo)
        os.mkfifo(fifo)
        self.addCleanup(lambda: os.path.exists(fifo) and os.remove(fifo))
        t0 = time.monotonic()
        c = self.start(cfg, line="pipe")
        self.assertEqual(c.wait_exit(10), 1, f"{name}: the door must end with a failure")
        took = c.ended_at - t0
        # The error report's own pause (2 s) is the whole wait.
        self.assertLess(took, 4.0, f"{name}: reported after {took:.1f} s")
        self.assertEqual(c.raw_bytes(), CANNOT_START_BYTES, "only the one line may reach the caller")
        log = text_lines(f.read("TULVEX.ERR"))
        self.assertRegex(log[-1], rf"^Tulvex: ERROR #  75  in Line {location}  ON ")
        os.remove(f.find("TULVEX.ERR"))
        os.remove(fifo)

    def test_pcboard_sys_family(self):
        for name, location in (("pcboard.sys", 50), ("pcboard.dat", 60), ("users", 70)):
            with self.subTest(name=name):
                self.fifo_in_place_of(fx.pcboard_sys, name, location)

    def test_users_sys_family(self):
        for name, location in (("pcboard.sys", 80), ("pcboard.dat", 60), ("users", 100),
                               ("users.sys", 110)):
            with self.subTest(name=name):
                self.fifo_in_place_of(fx.users_sys, name, location)
