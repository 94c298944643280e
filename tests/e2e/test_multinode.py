"""Many nodes of one BBS end their games at the same moment against one door
folder, while a reader parses every shared file without pause and SIGKILL
hits some of the doors in the middle of their commits."""

import os
import random
import signal
import threading
import time

from harness import (Caller, DoorTest, parse_ledger, read_values, text_lines)
from dropfixtures import door_sys

NODES = int(os.environ.get("GORVANT_E2E_NODES", "50"))
KILLS = max(1, NODES // 5)
YESTERDAY, TODAY = "12-11-2026", "12-12-2026"


class MultiNodeTest(DoorTest):

    def test_simultaneous_ends_of_game(self):
        f = self.folder
        names = [f"Node Player {i:02}" for i in range(1, NODES + 1)]
        f.set_ledger([(n, 100 + i, YESTERDAY) for i, n in enumerate(names)])
        f.write("Nextques.dat", b"20\r\n")
        callers = [None] * NODES
        errors = []

        def bring_up(i):
            try:
                d = f.node_dir(i + 1)
                cfg = f.config(door_sys(d, name=names[i], node=i + 1), node=i + 1)
                c = Caller(f, cfg, line="pipe")
                self.callers.append(c)
                c.play(stop=lambda cl: "Answer T/F/Q ?" in cl.row(20))
                callers[i] = c
            except Exception as e:  # noqa: BLE001
                errors.append(e)

        threads = [threading.Thread(target=bring_up, args=(i,)) for i in range(NODES)]
        for t in threads:
            t.start()
        for t in threads:
            t.join(45)
        self.assertFalse(errors, errors[:1])
        self.assertTrue(all(callers), "not every node reached its first question")

        # one save alone first: what a door needs for its own commit and screen
        d0 = f.node_dir(NODES + 1)
        c0 = Caller(f, f.config(door_sys(d0, name="Calibration Caller", node=NODES + 1), node=NODES + 1),
                    line="pipe")
        self.callers.append(c0)
        c0.play(stop=lambda cl: "Answer T/F/Q ?" in cl.row(20))
        t0 = time.monotonic()
        c0.send("Q")
        c0.wait_for(lambda: "Would you like to see the Top Ten List?" in c0.text(), what="the offer")
        alone = c0.last_output - t0
        c0.send("N")
        c0.wait_exit(10)
        f.set_ledger([(n, 100 + i, YESTERDAY) for i, n in enumerate(names)])
        f.write("Nextques.dat", b"20\r\n")
        for name in ("Gorvant.BUL", "Gorvant.BLT", "GorvantG.BLT"):
            p = f.find(name)
            if p:
                os.remove(p)

        # the reader: every shared file parses whole at every moment
        stop = threading.Event()
        bad = []
        reads = [0]

        def reader():
            while not stop.is_set():
                try:
                    led = f.read("money.dat")
                    if led is not None:
                        rec = parse_ledger(led)
                        if rec[-1] != ("dummy record", 0, "11-03-1994") or len(rec) != NODES + 1:
                            bad.append(("money.dat", led[:200]))
                    q = f.read("Nextques.dat")
                    if q is not None and not read_values(q)[0].lstrip("-").isdigit():
                        bad.append(("Nextques.dat", q))
                    for name, count in (("Gorvant.BUL", 11), ("Gorvant.BLT", 14), ("GorvantG.BLT", 14)):
                        b = f.read(name)
                        if b is not None and len(text_lines(b)) != count:
                            bad.append((name, b[:200]))
                    reads[0] += 1
                    time.sleep(0.001)  # let the callers' threads read too
                except (OSError, AssertionError, ValueError, IndexError) as e:
                    if not isinstance(e, FileNotFoundError):
                        bad.append(("read", repr(e)))

        rt = threading.Thread(target=reader, daemon=True)
        rt.start()

        # everyone quits at once ("Q" saves the standings); some are killed mid-commit
        rng = random.Random(6)
        victims = set(rng.sample(range(NODES), KILLS))
        sent = {}
        for i, c in enumerate(callers):
            sent[i] = time.monotonic()
            c.send("Q")
        for i in sorted(victims):
            time.sleep(rng.uniform(0, 0.01))
            try:
                os.kill(callers[i].proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

        waits = {}
        for i, c in enumerate(callers):
            if i in victims:
                continue
            c.wait_for(lambda c=c: "Would you like to see the Top Ten List?" in c.text(), timeout=20,
                       what="the top-ten offer after the save")
            waits[i] = c.last_output - sent[i]
            c.send("N")
        for i, c in enumerate(callers):
            c.wait_exit(20)
        stop.set()
        rt.join(5)

        self.assertFalse(bad, f"unparsable reads: {bad[:3]}")
        self.assertGreater(reads[0], 10)
        led = f.ledger()
        self.assertEqual([r[0] for r in led[:-1]], names, "records lost, doubled or reordered")
        for i, (name, money, date) in enumerate(led[:-1]):
            self.assertEqual(money, 100 + i)
            if i not in victims:
                self.assertEqual(date, TODAY, f"the save of {name} was lost")
            self.assertIn(date, (YESTERDAY, TODAY))
        self.assertEqual(f.next_question(), 21)
        # from "Q" to the offer a door commits its ledger and bulletins; beyond
        # what that takes alone, the time is spent waiting for the other nodes
        slow = {names[i]: round(w - alone, 2) for i, w in waits.items() if w - alone > 2.0}
        self.assertFalse(slow, f"doors that waited over 2 s for the lock (alone a save takes {alone:.2f} s): {slow}")
        bul = text_lines(f.read("Gorvant.BUL"))
        self.assertEqual(len(bul), 11)
        # the ten best of the saves that landed stand in the list (a door
        # killed just after its commit has saved too)
        saved = {name for name, _, date in led[:-1] if date == TODAY}
        best = sorted(((100 + i, names[i]) for i in range(NODES) if names[i] in saved), reverse=True)[:10]
        listed = [(int(l.split(",", 1)[0]), l.split(",", 1)[1]) for l in bul[1:]]
        for entry in best:
            self.assertIn(entry, listed)
