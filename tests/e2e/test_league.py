"""The league between boards, through the executables: a hub and two member
boards in three door folders, each with its own binkd on 127.0.0.1 and its
own port, exchanging real mailer sessions. The tests start and stop the
mailers themselves."""

import calendar
import hmac
import hashlib
import os
import shutil
import socket
import subprocess
import time

from harness import GORVANT, Caller, DoorFolder, DoorTest, as_user, crlf, door_env, reachable
from dropfixtures import door_sys

BINKD = shutil.which("binkd") or "/usr/sbin/binkd"
TODAY = "12-12-2026"
WHEN = "2026-12-12 10:00:00"
LEAGUE = "Gorvant Test League"
HUB, MEMBER_A, MEMBER_B = "1:1/1", "1:1/2", "1:1/3"
KEYS = {MEMBER_A: "alpha-board-league-key", MEMBER_B: "bravo-board-league-key"}
DOOR_UID = 24555  # the door's own user when the mailer's folders are another's


USER_ENV = {"LD_PRELOAD": ""}  # see as_user


def chown_tree(path, uid):
    for root, dirs, files in os.walk(path):
        for n in dirs + files:
            os.lchown(os.path.join(root, n), uid, uid)
    os.lchown(path, uid, uid)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def seconds(when):
    """A packet's clock number for a time yyyy-mm-dd hh:mm:ss."""
    return calendar.timegm(time.strptime(when, "%Y-%m-%d %H:%M:%S"))


def sign(body, key):
    """A packet's text with its signature line, as a board would sign it."""
    mac = hmac.new(key.encode(), body, hashlib.sha256).hexdigest()
    return body + b"signature " + mac.encode() + b"\r\n"


class Board:
    """A door folder with its league configuration and its own binkd."""

    def __init__(self, address, name, port):
        self.address, self.name, self.port = address, name, port
        self.folder = DoorFolder()
        self.ftn = os.path.join(self.folder.root, "ftn")
        self.outbound = os.path.join(self.ftn, "outbound")
        self.inbound = os.path.join(self.ftn, "inbound")
        for d in (self.outbound, self.inbound, os.path.join(self.ftn, "insecure"),
                  os.path.join(self.ftn, "temp")):
            os.makedirs(d)
        self.mailer = None
        self.links = []

    def configure(self, league_lines, links, exec_league=False):
        self.links = links
        self.folder.write("LEAGUE.CFG", crlf([f"league {LEAGUE}", f"address {self.address}",
                                               f"name {self.name}",
                                               f"outbound {self.outbound}",
                                               f"inbound {self.inbound}", *league_lines]))
        zone = self.address.split(":")[0]
        lines = [
            f"domain fidonet {self.outbound} {zone}",
            f"address {self.address}@fidonet",
            f'sysname "{self.name}"', 'sysop "Sysop"', 'location "Test"',
            "nodeinfo 115200,TCP,BINKP",
            f"iport {self.port}",
            f"inbound {self.inbound}",
            f"inbound-nonsecure {os.path.join(self.ftn, 'insecure')}",
            f"temp-inbound {os.path.join(self.ftn, 'temp')}",
            f"log {os.path.join(self.ftn, 'binkd.log')}",
            f"pid-file {os.path.join(self.ftn, 'binkd.pid')}",
            "kill-old-bsy 12h",
        ]
        if exec_league:
            # binkd runs the exchange after each session that brought packets
            script = os.path.join(self.ftn, "league.sh")
            env = "".join(f"export {k}='{v}'\n" for k, v in door_env(WHEN).items())
            with open(script, "w") as f:
                f.write(f"#!/bin/sh\n{env}cd '{self.folder.path}' && exec '{GORVANT}' --league\n")
            os.chmod(script, 0o755)
            lines.append(f'exec "{script}" *.glp')
        for addr, port, password in links:
            lines.append(f"node {addr}@fidonet 127.0.0.1:{port} {password} -")
        with open(os.path.join(self.ftn, "binkd.cfg"), "w") as f:
            f.write("\n".join(lines) + "\n")

    @property
    def config(self):
        return os.path.join(self.ftn, "binkd.cfg")

    def start_mailer(self):
        self.mailer = subprocess.Popen([BINKD, "-s", self.config], stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 10
        while time.monotonic() < end:
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.2).close()
                return
            except OSError:
                time.sleep(0.05)
        raise AssertionError(f"binkd of {self.address} does not answer on port {self.port}")

    def stop_mailer(self):
        if self.mailer and self.mailer.poll() is None:
            self.mailer.terminate()
            try:
                self.mailer.wait(5)
            except subprocess.TimeoutExpired:
                self.mailer.kill()
                self.mailer.wait()
        self.mailer = None

    def poll(self, address):
        """One mailer session with a board (binkd exits when its queue is empty)."""
        return subprocess.run([BINKD, "-p", "-P", f"{address}@fidonet", self.config],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=30).returncode

    def league(self, *args, when=WHEN, user=None):
        prefix = as_user(user, clock=True) if user is not None else []
        door = reachable(GORVANT) if user is not None else GORVANT
        return subprocess.run([*prefix, door, *(args or ("--league",))], cwd=self.folder.path,
                              env=door_env(when, USER_ENV if user is not None else None),
                              capture_output=True, timeout=30)

    def set_key(self, key):
        text = self.folder.read("LEAGUE.CFG").decode()
        self.folder.write("LEAGUE.CFG", "\r\n".join(
            f"key {key}" if l.startswith("key ") else l for l in text.split("\r\n")))

    def boards_shown(self):
        text = self.folder.read("League.BLT").decode("cp437")
        return [l.strip().split(" (")[0] for l in text.split("\r\n")[14:] if l.strip()]

    def packets(self, folder):
        return sorted(n for n in os.listdir(folder) if n.lower().endswith(".glp"))

    def bulletin_rows(self):
        data = self.folder.read("League.BLT")
        assert data is not None, f"no league bulletin on {self.address}"
        lines = data.decode("cp437").split("\r\n")
        return [(l[10:44].strip()[3:].strip() if len(l) > 60 else "", l[45:59].strip(), l[60:].strip())
                for l in lines[3:13]]

    def log(self):
        return (self.folder.read("gorvant.log") or b"").decode("cp437", "replace")


class LeagueTest(DoorTest):

    def setUp(self):
        super().setUp()
        ports = [free_port() for _ in range(3)]
        self.hub = Board(HUB, "Hub Board", ports[0])
        self.a = Board(MEMBER_A, "Alpha BBS", ports[1])
        self.b = Board(MEMBER_B, "Bravo BBS", ports[2])
        self.boards = [self.hub, self.a, self.b]
        self.hub.configure(["role hub", f"member {MEMBER_A} {KEYS[MEMBER_A]} Alpha BBS",
                            f"member {MEMBER_B} {KEYS[MEMBER_B]} Bravo BBS"],
                           [(MEMBER_A, ports[1], "pwa"), (MEMBER_B, ports[2], "pwb")],
                           exec_league=self._testMethodName.startswith("test_three"))
        for member, password in ((self.a, "pwa"), (self.b, "pwb")):
            member.configure(["role member", f"hub {HUB}", f"key {KEYS[member.address]}"],
                             [(HUB, ports[0], password)])
        self.hub.folder.set_ledger([("Hank Hill", 400, "12-10-2026")])
        self.a.folder.set_ledger([("Alice Able", 500, "12-10-2026"), ("Arnie Apple", 120, "12-10-2026")])
        self.b.folder.set_ledger([("Bob Baker", 420, "12-10-2026"), ("Betty Boop", 300, "12-10-2026")])

    def tearDown(self):
        for board in self.boards:
            board.stop_mailer()
        super().tearDown()
        for board in self.boards:
            board.folder.cleanup()

    def call(self, board, name, node=1, when=WHEN, user=None, **play):
        f = board.folder
        cfg = f.config(door_sys(f.node_dir(node), name=name, node=node), node=node)
        if user is not None:
            chown_tree(f.node_dir(node), user)
            for n in os.listdir(f.path):
                os.lchown(os.path.join(f.path, n), user, user)
        argv = as_user(user, clock=True) + [reachable(GORVANT), cfg, "/FD"] if user is not None else None
        c = Caller(f, cfg, line="pipe", when=when, argv=argv,
                   env=USER_ENV if user is not None else None)
        self.callers.append(c)
        c.play(**play)
        if "stop" not in play:
            c.wait_exit(20)
        return c

    def quit_game(self, board, name, when=WHEN, **more):
        """A short game: the caller quits at the first question, which saves the
        standings like any finished game."""
        return self.call(board, name, when=when, answer=lambda i, q, right: "Q", **more)

    def exchange(self, *members, when=WHEN):
        """One round by hand: each member's packet to the hub, the hub's run,
        the table back to each member and the member's run."""
        for m in members:
            self.assertEqual(m.poll(HUB), 0)
        r = self.hub.league(when=when)
        self.assertEqual(r.returncode, 0, r.stderr)
        for m in members:
            self.assertEqual(m.poll(HUB), 0)
            r = m.league(when=when)
            self.assertEqual(r.returncode, 0, r.stderr)

    def junk(self, names):
        for name in names:
            with open(os.path.join(self.hub.inbound, name), "wb") as f:
                f.write(b"not a packet\r\n")

    def test_bad_as_a_link_to_another_folder_is_never_used(self):
        # A member of the folder's group points bad/ at a folder of the user
        # that runs --league: nothing is moved there, nothing pruned.
        f = self.hub.folder
        victim = os.path.join(f.root, "victims-own")
        os.mkdir(victim)
        for k in range(150):
            with open(os.path.join(victim, f"file{k:03}"), "w") as out:
                out.write("mine\n")
        link = os.path.join(f.path, "bad")
        os.symlink(victim, link)
        os.lchown(link, 47032, 47030)
        names = [f"gvl_1-1-9-0_1-1-1-0_{k:012}.glp" for k in range(1, 4)]
        self.junk(names)
        r = self.hub.league()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(os.listdir(victim)), 150)
        self.assertTrue(os.path.islink(link))
        self.assertEqual(self.hub.packets(self.hub.inbound), names)  # they stay where they are
        self.assertIn("bad/ cannot be used (Permission denied, error 70), so it stays there",
                      self.hub.log())
        # A real bad/ of another user is not used either.
        os.remove(link)
        os.mkdir(link)
        os.chown(link, 47032, 47030)
        self.assertEqual(self.hub.league().returncode, 0)
        self.assertEqual(os.listdir(link), [])
        self.assertEqual(self.hub.packets(self.hub.inbound), names)

    def test_packets_and_tables_from_the_future(self):
        # A member's clock that ran years ahead: its packet is refused and
        # moved to bad/, so its later packets are taken when its clock is right.
        head = ("GORVANT LEAGUE 1\r\nkind results\r\nleague {league}\r\nfrom {frm}\r\nto {to}\r\n"
                "season 1\r\nsequence {seq}\r\ntime {time}\r\n")
        def packet(seq, when):
            body = head.format(league=LEAGUE, frm=MEMBER_A, to=HUB, seq=seq, time=when).encode()
            return sign(body + b'player "Alice Able",500,"12-12-2026"\r\nend\r\n', KEYS[MEMBER_A])
        cases = [  # (sequence, time, refused)
            (seconds("2099-01-01 00:00:00"), "2099-01-01 00:00:00", "numbered"),
            (seconds(WHEN), "2099-01-01 00:00:00", "dated 2099-01-01 00:00:00"),
            (seconds("2026-12-13 09:00:00"), "2026-12-13 09:00:00", None),  # 23 hours ahead
        ]
        for seq, when, refused in cases:
            with self.subTest(seq=seq, when=when):
                name = f"gvl_1-1-2-0_1-1-1-0_{seq:012}.glp"
                with open(os.path.join(self.hub.inbound, name), "wb") as f:
                    f.write(packet(seq, when))
                r = self.hub.league()
                self.assertEqual(r.returncode, 0, r.stderr)
                bad = os.listdir(os.path.join(self.hub.folder.path, "bad")) \
                    if os.path.isdir(os.path.join(self.hub.folder.path, "bad")) else []
                if refused:
                    self.assertIn(name, bad)
                    self.assertIn(f"{refused}", self.hub.log())
                    self.assertIn("more than a day ahead of this board's clock", self.hub.log())
                else:
                    self.assertNotIn(name, bad)
                    self.assertIn(b"board 1:1/2,1,%d," % seq, self.hub.folder.read("LEAGUE.STD"))

    def test_three_boards_exchange_over_binkd(self):
        for board in self.boards:
            self.assertEqual(board.league("--league-check").returncode, 0, board.league("--league-check"))
            board.start_mailer()
        self.quit_game(self.a, "Alice Able")
        self.quit_game(self.b, "Bob Baker")
        for member in (self.a, self.b):
            self.assertEqual(len(member.packets(member.outbound)), 1)
            self.assertEqual(member.poll(HUB), 0)

        # The hub's binkd ran --league after each session: both packets taken,
        # and only the newest table waits for each member.
        hub_out = self.hub.outbound
        end = time.monotonic() + 20
        while time.monotonic() < end and (self.hub.packets(self.hub.inbound) or
                                          b"1:1/3" not in (self.hub.folder.read("LEAGUE.STD") or b"")):
            time.sleep(0.1)
        self.assertEqual(self.hub.packets(self.hub.inbound), [])
        # two more runs at once (nothing new): neither refuses nor sends anything
        runs = [subprocess.Popen([GORVANT, "--league"], cwd=self.hub.folder.path, env=door_env(WHEN),
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE) for _ in range(2)]
        for r in runs:
            out, err = r.communicate(timeout=30)
            self.assertEqual(r.returncode, 0, err)
        self.assertFalse(os.path.exists(os.path.join(self.hub.folder.path, "bad")))
        waiting = self.hub.packets(hub_out)
        self.assertEqual([n.split("_")[2] for n in waiting], ["1-1-2-0", "1-1-3-0"], waiting)
        self.assertEqual(waiting[0].split("_")[3], waiting[1].split("_")[3])  # the same table

        for member in (self.a, self.b):
            self.assertEqual(member.poll(HUB), 0)  # the hub's table comes back in the session
            r = member.league()
            self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.hub.packets(hub_out), [])

        ledgers = [(self.hub, self.hub.folder.ledger()), (self.a, self.a.folder.ledger()),
                   (self.b, self.b.folder.ledger())]
        everyone = [(name, board.name, money) for board, led in ledgers for name, money, _ in led[:-1]]
        want = [(n, b, str(m)) for n, b, m in sorted(everyone, key=lambda e: -e[2])]
        for board in self.boards:
            rows = board.bulletin_rows()
            self.assertEqual(rows[:len(want)], want, board.address)
            text = board.folder.read("League.BLT").decode("cp437")
            self.assertIn("Alpha BBS (1:1/2), season 1", text)
            self.assertIn("Last exchange on 12-12-2026 at 10:00", text)

        # A caller of a member sees the league's list after the board's own offer.
        c = self.call(self.a, "Alice Able", node=2, league_top_ten="Y",
                      stop=lambda cl: "Top Ten" in cl.row(1) and LEAGUE in cl.row(1))
        rows = c.rows()
        self.assertIn(f"{LEAGUE} Top Ten", rows[0])
        for k, (name, board, money) in enumerate(want):
            self.assertIn(name, rows[3 + k])
            self.assertIn(board, rows[3 + k])
            self.assertTrue(rows[3 + k].rstrip().endswith(money), rows[3 + k])
        c.press("\r")
        c.wait_exit(20)

    def test_hub_down_then_up_and_bad_packets(self):
        self.a.start_mailer()
        for day, name in ((11, "Alice Able"), (11, "Arnie Apple"), (12, "Alice Able")):
            self.quit_game(self.a, name, when=f"2026-12-{day} 10:00:00")
            self.a.poll(HUB)  # the hub's mailer is down: the call fails
        waiting = self.a.packets(self.a.outbound)
        # numbered from the clock: the third game's packet alone waits
        self.assertEqual(len(waiting), 1, waiting)
        sequence = int(waiting[0].split("_")[3].split(".")[0])
        self.assertEqual(sequence // 10, seconds("2026-12-12 10:00:00") // 10)
        with open(os.path.join(self.a.outbound, "00010001.flo")) as f:
            self.assertEqual(f.read().count(".glp"), 1)

        self.hub.start_mailer()
        self.assertEqual(self.a.poll(HUB), 0)
        arrived = self.hub.packets(self.hub.inbound)
        self.assertEqual(arrived, waiting)
        packet = open(os.path.join(self.hub.inbound, arrived[0]), "rb").read()
        self.assertIn(b"sequence %d\r\n" % sequence, packet)
        self.assertIn(b'player "Alice Able",500,"12-12-2026"', packet)
        self.assertIn(b'player "Arnie Apple",120,"12-11-2026"', packet)
        self.assertEqual(self.hub.league().returncode, 0)
        standings = self.hub.folder.read("LEAGUE.STD")
        self.assertIn(b"board 1:1/2,1,%d," % sequence, standings)

        # Now the bad ones, straight into the hub's inbound.
        inbound = self.hub.inbound
        body = packet[:packet.index(b"signature ")]
        head = (f"GORVANT LEAGUE 1\r\nkind results\r\nleague {LEAGUE}\r\n"
                f"from {{}}\r\nto {HUB}\r\nseason 1\r\nsequence 9\r\ntime 2026-12-12 11:00:00\r\n").encode()
        bad = {
            # replayed: the packet already merged, once more
            waiting[0]: packet,
            # forged: higher money and sequence, signed with a key that is not the board's
            "gvl_1-1-2-0_1-1-1-0_000000000009.glp": sign(
                head.replace(b"{}", MEMBER_A.encode()) + b'player "Alice Able",999999,"12-12-2026"\r\nend\r\n',
                "not-the-alpha-board-key"),
            # cut short in transfer
            "gvl_1-1-3-0_1-1-1-0_000000000001.glp": packet[:len(packet) // 2],
            # a board that left the league, signed with its old key
            "gvl_1-1-9-0_1-1-1-0_000000000001.glp": sign(
                head.replace(b"{}", b"1:1/9") + b'player "Gone",5000,"12-12-2026"\r\nend\r\n',
                KEYS[MEMBER_A]),
            # a huge file
            "gvl_1-1-3-0_1-1-1-0_000000000002.glp": body + b"x" * (300 * 1024),
            # escape bytes in a name, correctly signed: taken, with the bytes dropped
            "gvl_1-1-3-0_1-1-1-0_000000000005.glp": sign(
                head.replace(b"{}", MEMBER_B.encode()).replace(b"sequence 9", b"sequence 5")
                + b'player "Evil\x1b[2J\x9b31mEve",650,"12-12-2026"\r\nend\r\n',
                KEYS[MEMBER_B]),
            # escape bytes in the file's own name: shown and logged without them
            "gvl_\x1b[2J\x07x.glp": b"not a packet\r\n",
        }
        for name, data in bad.items():
            with open(os.path.join(inbound, name), "wb") as f:
                f.write(data)
        r = self.hub.league()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.hub.packets(inbound), [])
        refused = sorted(os.listdir(os.path.join(self.hub.folder.path, "bad")))
        self.assertEqual(refused, sorted(n for n in bad if not n.endswith("05.glp")))
        log = self.hub.log()
        for why in ("not newer than the one merged", "signature does not match",
                    "cut short", "not in the league", "larger than"):
            self.assertIn(why, log)
        after = self.hub.folder.read("LEAGUE.STD")
        self.assertTrue(after.startswith(standings.split(b"\r\n")[0]))
        self.assertNotIn(b"999999", after)
        self.assertNotIn(b"Gone", after)
        table = self.hub.folder.read("League.BLT")
        self.assertIn(b"Evil[2J31mEve", table)  # the control bytes dropped
        self.assertNotIn(b"\x1b", table)
        self.assertNotIn(b"\x9b", table)
        for key in KEYS.values():
            self.assertNotIn(key, log)
        self.assertIn("refused gvl_[2Jx.glp from the inbound", log)
        self.assertNotIn("\x1b", log)
        self.assertNotIn(b"\x1b", r.stderr)

        # bad/ keeps the newest 100 refused packets
        junk = [f"gvl_1-1-9-0_1-1-1-0_{k:012}.glp" for k in range(1, 111)]
        for name in junk:
            with open(os.path.join(inbound, name), "wb") as f:
                f.write(b"not a packet\r\n")
        self.assertEqual(self.hub.league().returncode, 0)
        kept = os.listdir(os.path.join(self.hub.folder.path, "bad"))
        self.assertEqual(len(kept), 100)
        self.assertEqual(sorted(n for n in kept if n in junk), junk[-100:])

    def test_mailer_folders_the_door_cannot_write(self):
        """The mailer's folders belong to its own user (Debian: ftn:ftn 0755):
        every game still ends cleanly, the packet waits in league.out/, and
        --league goes past packets it cannot read or move."""
        if os.geteuid() != 0 or not shutil.which("setpriv"):
            self.skipTest("running the door as another user needs root and setpriv")
        a = self.a
        chown_tree(a.folder.root, DOOR_UID)
        os.chmod(a.folder.root, 0o755)
        for d in (a.outbound, a.inbound):
            os.chown(d, 0, 0)
            os.chmod(d, 0o755)
        r = a.league("--league-check", user=DOOR_UID)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn(b"cannot be written", r.stdout, r.stderr)
        out = r.stdout.decode()
        for role, path in (("outbound", a.outbound), ("inbound", a.inbound)):
            self.assertIn(f"the {role} folder {path} (root:root 0755) cannot be written by "
                          f"uid {DOOR_UID}, who runs this check; the user the door runs as must "
                          "write it", out)

        for name in ("Alice Able", "Arnie Apple"):
            c = self.quit_game(a, name, user=DOOR_UID)
            self.assertEqual(c.wait_exit(20), 0, c.dump())
        self.assertIsNone(a.folder.read("TULVEX.ERR"))
        self.assertEqual([n for n in os.listdir(a.folder.path) if n.startswith("pending")], [])
        self.assertEqual(a.packets(a.outbound), [])
        staged = a.packets(os.path.join(a.folder.path, "league.out"))
        self.assertEqual(len(staged), 1, staged)  # only the newest waits
        self.assertEqual(a.log().count("cannot be handed to the mailer: Permission denied"), 2)

        # The inbound: a packet the door's user may not read, and a refused
        # one it cannot move to bad/; both stay, the run ends well.
        head = (f"GORVANT LEAGUE 1\r\nkind table\r\nleague {LEAGUE}\r\nfrom {HUB}\r\nto {MEMBER_A}\r\n"
                "sequence 5\r\ntime 2026-12-12 10:00:00\r\nend\r\n").encode()
        unreadable = os.path.join(a.inbound, "gvl_1-1-1-0_1-1-2-0_000000000006.glp")
        forged = os.path.join(a.inbound, "gvl_1-1-1-0_1-1-2-0_000000000005.glp")
        with open(forged, "wb") as f:
            f.write(sign(head, "not-the-alpha-board-key"))
        with open(unreadable, "wb") as f:
            f.write(sign(head, KEYS[MEMBER_A]))
        os.chmod(unreadable, 0o600)
        r = a.league(user=DOOR_UID)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b"0 packets taken, 1 refused, 1 skipped", r.stdout)
        self.assertTrue(os.path.exists(forged) and os.path.exists(unreadable))
        log = a.log()
        self.assertIn("cannot be moved to bad/ (Permission denied, error 70), so it stays there", log)
        self.assertIn("cannot be read (Permission denied, error 70); skipped, it stays there", log)

        # The sysop mends the outbound: the next run hands the packet over.
        os.chown(a.outbound, DOOR_UID, DOOR_UID)
        r = a.league(user=DOOR_UID)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(a.packets(a.outbound), staged)
        self.assertEqual(a.packets(os.path.join(a.folder.path, "league.out")), [])

    def test_an_unreadable_standings_file_on_the_hub_is_kept(self):
        """A LEAGUE.STD the door's user may not read is never taken for
        missing: the hub's run stops on it (reported) and its own game logs
        it, and every board's standing stays as it was."""
        if os.geteuid() != 0 or not shutil.which("setpriv"):
            self.skipTest("running the door as another user needs root and setpriv")
        hub = self.hub
        for board in self.boards:
            board.start_mailer()
        self.quit_game(self.a, "Alice Able")
        self.exchange(self.a)
        standings = hub.folder.find("LEAGUE.STD")
        with open(standings, "rb") as f:
            kept = f.read()
        self.quit_game(self.b, "Bob Baker")
        self.assertEqual(self.b.poll(HUB), 0)
        chown_tree(hub.folder.root, DOOR_UID)
        os.chmod(standings, 0)  # unreadable to its owner, who is not root

        r = hub.league(user=DOOR_UID)
        self.assertNotEqual(r.returncode, 0, r.stdout)
        self.assertIn(b"stopped by a file error", r.stderr)
        self.assertIn("error 70 at position 0: Permission denied", hub.log())
        self.assertEqual(len(hub.packets(hub.inbound)), 1)  # Bravo's results wait
        c = self.quit_game(hub, "Hank Hill", user=DOOR_UID)
        self.assertEqual(c.wait_exit(20), 0, c.dump())
        with open(standings, "rb") as f:
            self.assertEqual(f.read(), kept)
        name = os.path.basename(standings)
        failures = [l for l in hub.log().splitlines()
                    if "league: Permission denied (error 70) at" in l and l.endswith(name)]
        self.assertEqual(len(failures), 1, hub.log())  # the game's end, only logged

    def test_any_size_lost_counters_and_the_hubs_own_games(self):
        for board in self.boards:
            board.start_mailer()
        # Bravo has 7,000 players: its packet carries its ten best.
        big = [(f"Bravo Player {k:06}", 100 + (k * 7919) % 20000, "12-10-2026") for k in range(7000)]
        self.b.folder.set_ledger(big)
        self.quit_game(self.a, "Alice Able")
        self.quit_game(self.b, "Bob Baker")
        (packet,) = self.b.packets(self.b.outbound)
        self.assertLess(os.path.getsize(os.path.join(self.b.outbound, packet)), 4096)
        self.exchange(self.a, self.b)
        self.assertEqual(self.hub.packets(self.hub.inbound), [])
        self.assertFalse(os.path.exists(os.path.join(self.hub.folder.path, "bad")))
        everyone = [(n, "Bravo BBS", m) for n, m, _ in big] + [("Alice Able", "Alpha BBS", 500),
                                                              ("Hank Hill", "Hub Board", 400)]
        want = [(n, b, str(m)) for n, b, m in sorted(everyone, key=lambda e: -e[2])[:10]]
        for board in self.boards:
            self.assertEqual(board.bulletin_rows(), want, board.address)

        # Alpha loses LEAGUE.DAT (a reinstall): its next results are taken.
        os.remove(self.a.folder.find("LEAGUE.DAT"))
        later = "2026-12-12 11:00:00"
        self.a.folder.set_ledger([("Alice Able", 500, "12-10-2026"), ("Arnie Apple", 25000, "12-10-2026")])
        self.quit_game(self.a, "Alice Able", when=later)
        self.exchange(self.a, when=later)
        self.assertNotIn("not newer", self.hub.log())
        self.assertEqual(self.a.bulletin_rows()[0], ("Arnie Apple", "Alpha BBS", "25000"))

        # The hub loses LEAGUE.DAT and LEAGUE.TBL; its own game reaches the
        # table at the end of the game, and the members take the new table.
        for name in ("LEAGUE.DAT", "LEAGUE.TBL"):
            os.remove(self.hub.folder.find(name))
        self.hub.folder.set_ledger([("Hank Hill", 30000, "12-10-2026")])
        even_later = "2026-12-12 12:00:00"
        self.quit_game(self.hub, "Hank Hill", when=even_later)
        self.assertEqual(self.hub.bulletin_rows()[0], ("Hank Hill", "Hub Board", "30000"))
        self.assertEqual(len(self.hub.packets(self.hub.outbound)), 2)
        for m in (self.a, self.b):
            self.assertEqual(m.poll(HUB), 0)
            self.assertEqual(m.league(when=even_later).returncode, 0)
            self.assertEqual(m.bulletin_rows()[0], ("Hank Hill", "Hub Board", "30000"))
            self.assertNotIn("not newer", m.log())

    def test_resend_and_a_board_removed_and_added_again(self):
        for board in self.boards:
            board.start_mailer()
        # Alpha's sysop mistyped the key: the hub refuses its packet.
        self.a.set_key("a-mistyped-alpha-league-key")
        self.quit_game(self.a, "Alice Able")
        self.quit_game(self.b, "Bob Baker")
        self.exchange(self.a, self.b)
        self.assertIn("signature does not match the key of 1:1/2", self.hub.log())
        self.assertEqual(self.hub.boards_shown(), ["Hub Board", "Bravo BBS"])
        # Mended: resend, without waiting for a game.
        self.a.set_key(KEYS[MEMBER_A])
        r = self.a.league("--league", "resend")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.exchange(self.a, self.b)
        for board in self.boards:
            self.assertEqual(board.boards_shown(), ["Hub Board", "Alpha BBS", "Bravo BBS"])
            self.assertIn(("Alice Able", "Alpha BBS", "500"), board.bulletin_rows())

        # Bravo leaves the league: its standings leave the hub's table.
        cfg = self.hub.folder.read("LEAGUE.CFG").decode()
        self.hub.folder.write("LEAGUE.CFG", "\r\n".join(l for l in cfg.split("\r\n")
                                                        if not l.startswith(f"member {MEMBER_B}")))
        self.exchange(self.a)
        for board in (self.hub, self.a):
            self.assertEqual(board.boards_shown(), ["Hub Board", "Alpha BBS"])
            self.assertNotIn("Bravo BBS", [b for _, b, _ in board.bulletin_rows()])
        # Bravo's last table is not offered once it is 14 days old.
        for when, offered in (("2026-12-25 10:00:00", True), ("2026-12-26 10:00:00", False)):
            c = self.quit_game(self.b, "Betty Boop", when=when, league_top_ten="N")
            self.assertEqual(("league-top-ten", None) in c.log, offered, when)

        # Added again: nothing of Bravo shows until its next results.
        self.hub.folder.write("LEAGUE.CFG", cfg)
        self.exchange(self.a)
        self.assertEqual(self.hub.boards_shown(), ["Hub Board", "Alpha BBS"])
        self.quit_game(self.b, "Bob Baker", when="2026-12-27 10:00:00")
        self.exchange(self.a, self.b, when="2026-12-27 10:00:00")
        for board in self.boards:
            self.assertEqual(board.boards_shown(), ["Hub Board", "Alpha BBS", "Bravo BBS"])

