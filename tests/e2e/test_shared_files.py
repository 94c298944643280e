"""The files every node shares: a node stalled while it holds the folder's
lock, ledgers the door cannot read back exactly, temporary files of killed
doors, drop files and ledgers that are symbolic links, and the results that
wait in pending files."""

import os
import signal
import subprocess
import sys
import time

from dropfixtures import door_sys, door_sys_lines
from harness import (Caller, DoorTest, SENTINEL, ledger_bytes, text_lines)

TODAY = "12-12-2026"
AT_QUESTION = lambda cl: "Answer T/F/Q ?" in cl.row(20)  # noqa: E731
OFFER = "Would you like to see the Top Ten List?"

# A node stopped with the lock in its hands: takes the lock, says so, and
# keeps it until its standard input closes.
HOLDER = """
import fcntl, sys
f = open(sys.argv[1], "a")
fcntl.flock(f, fcntl.LOCK_EX)
print("held", flush=True)
sys.stdin.read()
"""


class SharedFilesTest(DoorTest):

    def node(self, n, name):
        d = self.folder.node_dir(n)
        path = door_sys(d, name=name, node=n)
        return self.folder.config(path, node=n), path

    def quit_at_first_question(self, cfg, line="pipe"):
        c = self.start(cfg, line=line)
        c.play(stop=AT_QUESTION)
        return c

    def pending_files(self):
        return sorted(n for n in os.listdir(self.folder.path) if n.lower().startswith("pending-node"))

    def test_a_stalled_node_holding_the_lock_costs_no_result(self):
        f = self.folder
        f.set_ledger([("Early Bird", 50, "12-11-2026")])
        holder = subprocess.Popen([sys.executable, "-c", HOLDER, os.path.join(f.path, "gorvant.lck")],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            self.assertEqual(holder.stdout.readline().strip(), b"held")
            os.kill(holder.pid, signal.SIGSTOP)
            cfg1, drop1 = self.node(1, "Hung Up Caller")
            cfg2, _ = self.node(2, "Patient Caller")
            c1 = self.quit_at_first_question(cfg1)
            c2 = self.quit_at_first_question(cfg2)
            c1.send("Q")
            t2 = time.monotonic()
            c2.send("Q")
            time.sleep(0.5)  # node 1 waits for the lock now
            self.assertFalse(c1.exited)
            hup = time.monotonic()
            os.kill(c1.proc.pid, signal.SIGHUP)
            self.assertEqual(c1.wait_exit(5), 0)
            self.assertLess(c1.ended_at - hup, 1.0, "the lock wait outlived the hang-up")
            back = text_lines(open(drop1, "rb").read())
            self.assertEqual(len(back), 52, "the drop file was not written back")
            # Without a hang-up the wait ends on its own, well before a board's kill.
            c2.wait_for(lambda: OFFER in c2.text(), timeout=15, what="the offer after the lock wait")
            waited = c2.last_output - t2
            self.assertGreater(waited, 3.5)
            self.assertLess(waited, 7.0)
            c2.send("N")
            self.assertEqual(c2.wait_exit(10), 0)
            self.assertEqual(len(self.pending_files()), 2)
            self.assertEqual([r[0] for r in f.ledger()], ["Early Bird", SENTINEL[0]])
        finally:
            os.kill(holder.pid, signal.SIGCONT)
            holder.stdin.close()
            holder.wait(10)
        # The next session of any node folds both results in.
        cfg3, _ = self.node(3, "Later Caller")
        c3 = self.quit_at_first_question(cfg3)
        c3.send("Q")
        c3.wait_for(lambda: OFFER in c3.text(), timeout=15, what="the offer")
        c3.send("N")
        self.assertEqual(c3.wait_exit(10), 0)
        led = f.ledger()
        # (nodes 1 and 2 in the order their results were settled: either may be first)
        self.assertEqual(led[:1] + sorted(led[1:3]) + led[3:],
                         [("Early Bird", 50, "12-11-2026"), ("Hung Up Caller", 0, TODAY),
                          ("Patient Caller", 0, TODAY), ("Later Caller", 0, TODAY), SENTINEL])
        self.assertEqual(self.pending_files(), [])

    def test_a_ledger_that_cannot_be_read_exactly_is_left_as_it_is(self):
        good = ledger_bytes([("Ann Lee", 40, "12-01-2026")])
        junk = bytes((k * 37 + 11) % 256 for k in range(4096))
        cases = {
            "end-of-file byte between records": good[:25] + b"\x1a" + good[25:],
            "binary junk": junk,
            "double quote in a name": b'"Jo "JD" Doe",40,"12-01-2026"\r\n' + good[25:],
            "money 1.5E+3": good.replace(b",40,", b",1.5E+3,"),
            "money 12x": good.replace(b",40,", b",12x,"),
            "money abc": good.replace(b",40,", b",abc,"),
        }
        self.assertEqual(good[:25], b'"Ann Lee",40,"12-01-2026"')
        cfg, _ = self.node(1, "John Carter")
        for what, data in cases.items():
            with self.subTest(what):
                self.folder.write("money.dat", data)
                err = self.folder.find("TULVEX.ERR")
                if err:
                    os.remove(err)
                c = self.start(cfg, line="pipe")
                c.play()
                c.wait_exit(20)
                self.assertEqual(self.folder.read("money.dat"), data)
                self.assertIn(b"ERROR #  13 ", self.folder.read("TULVEX.ERR") or b"")
                self.assertIn(b"money.dat cannot be read exactly", self.folder.read("gorvant.log"))
        # The DOS end-of-file mark at the very end is fine.
        self.folder.write("money.dat", good + b"\x1a")
        c = self.quit_at_first_question(cfg)
        c.send("Q")
        c.wait_for(lambda: OFFER in c.text(), what="the offer")
        c.send("N")
        self.assertEqual(c.wait_exit(10), 0)
        self.assertEqual(self.folder.ledger(), [("Ann Lee", 40, "12-01-2026"), ("John Carter", 0, TODAY), SENTINEL])

    def test_temporaries_of_a_killed_door_are_removed_by_a_later_session(self):
        # A door killed between writing its ledger and renaming it.
        cfg, _ = self.node(1, "John Carter")
        c = self.quit_at_first_question(cfg)
        gone = subprocess.Popen(["true"])
        gone.wait()
        left = f".money.dat.tmp.{gone.pid}"
        self.folder.write(left, b'"half written')
        os.kill(c.proc.pid, signal.SIGKILL)
        c.wait_exit(5)
        cfg2, _ = self.node(2, "Mary Major")
        c2 = self.quit_at_first_question(cfg2)
        c2.send("Q")
        c2.wait_for(lambda: OFFER in c2.text(), what="the offer")
        c2.send("N")
        self.assertEqual(c2.wait_exit(10), 0)
        self.assertEqual([n for n in os.listdir(self.folder.path) if ".tmp." in n], [])

    def test_a_linked_drop_file_and_ledger_are_updated_through_the_links(self):
        f = self.folder
        board = os.path.join(f.root, "board")
        shared = os.path.join(f.root, "shared")
        os.makedirs(board)
        os.makedirs(shared)
        real_drop = door_sys(board, name="John Carter")
        real_ledger = os.path.join(shared, "money.dat")
        with open(real_ledger, "wb") as out:
            out.write(ledger_bytes([("Ann Lee", 40, "12-01-2026")]))
        os.remove(f.find("money.dat"))
        os.symlink(real_ledger, os.path.join(f.path, "money.dat"))
        node = f.node_dir(1)
        link = os.path.join(node, "door.sys")
        os.symlink(os.path.relpath(real_drop, node), link)
        c = self.quit_at_first_question(f.config(link))
        c.send("Q")
        c.wait_for(lambda: OFFER in c.text(), what="the offer")
        c.send("N")
        self.assertEqual(c.wait_exit(10), 0)
        self.assertTrue(os.path.islink(link))
        self.assertTrue(os.path.islink(os.path.join(f.path, "money.dat")))
        self.assertEqual(os.listdir(node), ["door.sys"])
        back = text_lines(open(real_drop, "rb").read())
        self.assertEqual(back[9], door_sys_lines()[9])
        self.assertIn(int(back[18]), (59, 60))
        self.assertEqual(sorted(os.listdir(board)), ["door.sys"])
        with open(real_ledger, "rb") as led:
            self.assertIn(b'"John Carter",0,"12-12-2026"', led.read())

    def play_whole_game(self, cfg):
        c = self.start(cfg, line="pipe")
        c.play()
        self.assertEqual(c.wait_exit(10), 0)
        return c

    def test_a_record_dated_ahead_still_takes_the_games_result(self):
        f = self.folder
        f.set_ledger([("Ahead Caller", 100, "12-31-2026")])  # a clock set back since
        cfg, _ = self.node(1, "Ahead Caller")
        self.play_whole_game(cfg)
        (name, money, date), sentinel = f.ledger()
        self.assertEqual((name, date), ("Ahead Caller", TODAY))
        self.assertGreater(money, 100)

    def test_pending_results_fold_in_game_order_and_crafted_ones_are_set_aside(self):
        f = self.folder
        f.set_ledger([("Ann Early", 900, "12-10-2026"), ("Zed Late", 300, "12-10-2026")])
        f.write("money1.dat", ledger_bytes([("House", 1, "01-01-2026")]))

        def pending(kind, name, money, ended):
            return f'"{kind}","{name}",{money},"12-11-2026","{ended}"\r\n'.encode("latin-1")

        # by name, node 1's pid 10 sorts before pid 9; the games ended the other way round
        f.write("pending-node1-10.dat", pending("game", "Zed Late", 330, 1765400000000000002))
        f.write("pending-node1-9.dat", pending("bowl", "Ann Early", 1010, 1765400000000000001))
        crafted = {"pending-node2-1.dat": pending("bowl", "Mallory", 5, 1),
                   "pending-node2-2.dat": pending("game", "Mallory\x1b]52;c;eA==\x07", 999, 1)}
        for name, data in crafted.items():
            f.write(name, data)
        for n, who in ((3, "First Caller"), (4, "Second Caller")):
            cfg, _ = self.node(n, who)
            c = self.quit_at_first_question(cfg)
            c.send("Q")
            c.wait_for(lambda: OFFER in c.text(), timeout=15, what="the offer")
            c.send("N")
            self.assertEqual(c.wait_exit(10), 0)
        self.assertEqual(f.ledger(), [("House", 1, "01-01-2026"), ("Zed Late", 330, "12-11-2026"),
                                      ("First Caller", 0, TODAY), ("Second Caller", 0, TODAY), SENTINEL])
        self.assertEqual(f.read("winner.dat"), b'"Ann Early"\r\n')
        self.assertEqual(self.pending_files(), ["pending-node2-1.bad", "pending-node2-2.bad"])
        log = "\n".join(f.log_lines())
        self.assertNotIn("\x1b", log)
        for name, data in crafted.items():
            aside = name[:-4] + ".bad"
            self.assertEqual(f.read(aside), data)
            self.assertEqual(log.count(f"pending results in {name} are not results the game wrote: "
                                       f"moved aside to {aside}, nothing of it applied"), 1, log)
