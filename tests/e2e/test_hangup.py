"""A caller who goes away, on every kind of hang-up a BBS's line can show:
the door notices at once, writes the drop file back and ends within a
second, with little CPU, leaving no temporary file and no child behind."""

import os
import signal
import time

from harness import DoorTest, cpu_seconds, leftovers, sanitized_build
from dropfixtures import door_sys_lines


def proc_cpu(pid):
    """CPU time so far, exact (the scheduler's statistics; /proc/PID/stat
    counts in 10 ms ticks, too coarse for a 20 ms budget)."""
    return int(open(f"/proc/{pid}/schedstat").read().split()[0]) / 1e9


class HangUpTest(DoorTest):

    def hang_up_at_question(self, line, how):
        # Every attempt must behave; the time and CPU budgets are figures of a
        # noisy shared machine, so they need to hold in one of three attempts.
        figures = []
        for _ in range(3):
            back_at, took, cpu = self.one_hang_up(line, how)
            figures.append(f"noticed {back_at * 1000:.1f} ms, ended {took * 1000:.1f} ms, "
                           f"CPU {cpu * 1000:.1f} ms")
            if back_at < 0.1 and took < 1.0 and (sanitized_build() or cpu <= 0.02):
                return
        self.fail("the hang-up must be noticed and the drop file written within 100 ms, the door "
                  "end within 1 s, with at most 20 ms of CPU: " + "; ".join(figures))

    def one_hang_up(self, line, how):
        f = self.folder
        f.set_ledger([("John Carter", 500, "12-11-2026")])
        cfg, drop = self.door_sys_session()
        c = self.start(cfg, line=line)
        c.play(stop=lambda cl: "Answer T/F/Q ?" in cl.row(20))
        time.sleep(0.3)
        node = os.path.dirname(drop)
        before_door, before_node = f.snapshot(), f.snapshot(node)
        os.remove(drop)
        pid = c.proc.pid
        cpu0 = proc_cpu(pid)
        t0 = how(c) or time.monotonic()
        back_at = None
        while time.monotonic() - t0 < 2:
            if f.find("door.sys", node) and back_at is None:
                back_at = time.monotonic() - t0
            if c.exited:
                break
            time.sleep(0.002)
        c.wait_exit(5)
        took = c.ended_at - t0
        cpu = cpu_seconds(c.rusage) - cpu0
        self.assertIsNotNone(f.find("door.sys", node), "drop file not written back")
        if back_at is None:
            back_at = took
        self.assertLess(took, 5.0, "the door must end after a hang-up")
        self.assertEqual(c.proc.returncode, 0)
        self.assertNotIn("Thank you for using", c.text(), "no farewell after a hang-up")
        with self.assertRaises(ProcessLookupError, msg="a child process survived the door"):
            os.killpg(pid, 0)
        self.assertEqual(leftovers(before_door, f.snapshot()), [])
        self.assertEqual(leftovers(before_node, f.snapshot(node)), [])
        # from its first question the game is the day's game: money kept,
        # today's date, and the rotation past the question on the screen
        self.assertEqual(f.ledger(), [("John Carter", 500, "12-12-2026"),
                                      ("dummy record", 0, "11-03-1994")], "the day's game")
        self.assertEqual(f.next_question(), 1)
        self.assertDoorSysWrittenBack(drop, door_sys_lines())
        return back_at, took, cpu

    def test_end_of_input_on_a_pipe(self):
        self.hang_up_at_question("pipe", lambda c: c.hang_up())

    def test_both_pipes_closed(self):
        self.hang_up_at_question("pipe", lambda c: c.hang_up(output_too=True))

    def test_output_pipe_closed(self):
        self.hang_up_at_question("pipe", lambda c: c.close_output())

    def test_pseudo_terminal_hang_up(self):
        self.hang_up_at_question("pty", lambda c: c.hang_up())

    def test_sighup(self):
        self.hang_up_at_question("pty", lambda c: os.kill(c.proc.pid, signal.SIGHUP))

    def test_sigint(self):
        self.hang_up_at_question("pipe", lambda c: os.kill(c.proc.pid, signal.SIGINT))

    def test_sigterm(self):
        self.hang_up_at_question("pipe", lambda c: os.kill(c.proc.pid, signal.SIGTERM))
