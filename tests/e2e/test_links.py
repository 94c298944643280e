"""A door folder shared by the group of a board's node users: links that
one member plants to another's files (or root's), and root's own runs in a
folder that belongs to the board's user.

Runs as root: the door is started as other users with setpriv, and the
planted links are given their planter with lchown."""

import os
import subprocess
import unittest

from dropfixtures import door_sys
from harness import CANNOT_START_BYTES, GORVANT, REPO_DATA, SETPRIV, DoorTest, as_user, door_env, ledger_bytes, reachable

GROUP = 47030   # the board's node users
NODE_USER = 47031
PLANTER = 47032  # another member of the group
AT_QUESTION = lambda cl: "Answer T/F/Q ?" in cl.row(20)  # noqa: E731
PAUSE = "Press (ENTER) to Continue"
OFFER = "Would you like to see the Top Ten List?"


@unittest.skipUnless(os.geteuid() == 0 and SETPRIV, "needs root and setpriv to act as other users")
class LinksTest(DoorTest):

    def setUp(self):
        super().setUp()
        f = self.folder
        os.chmod(f.root, 0o755)
        # The shared folder: root's, the group may write, new files get the group.
        os.chown(f.path, 0, GROUP)
        os.chmod(f.path, 0o2775)
        for name in os.listdir(f.path):
            os.chown(os.path.join(f.path, name), 0, GROUP)
            os.chmod(os.path.join(f.path, name), 0o664)
        # The node user's own files and root's, out of the group's reach.
        self.private = {}
        for uid in (NODE_USER, 0):
            home = os.path.join(f.root, f"home{uid}")
            os.mkdir(home, 0o700)
            os.chown(home, uid, uid)
            self.private[uid] = home

    def victim(self, uid, name="private", data=b"nobody else's\n"):
        path = os.path.join(self.private[uid], name)
        with open(path, "wb") as out:
            out.write(data)
        os.chown(path, uid, uid)
        os.chmod(path, 0o600)
        return path

    def plant(self, name, target, folder=None):
        link = os.path.join(folder or self.folder.path, name)
        existing = self.folder.find(name, folder)
        if existing:
            os.remove(existing)
        os.symlink(target, link)
        os.lchown(link, PLANTER, GROUP)
        return link

    def assertUntouched(self, path, data, link):
        with open(path, "rb") as f:
            self.assertEqual(f.read(), data, path)
        st = os.stat(path)
        self.assertEqual(st.st_mode & 0o7777, 0o600, "the mode of " + path)
        self.assertTrue(os.path.islink(link), link)

    def bulletins(self, uid):
        # libfaketime cannot share its clock with a process of another user: the real clock
        return subprocess.run(as_user(uid, GROUP, [GROUP]) + [reachable(GORVANT), "--bulletins", self.folder.path], cwd=self.folder.root,
                              env=door_env(when=None), capture_output=True, text=True, errors="replace",
                              timeout=30)

    def test_links_planted_for_the_bulletins_the_log_and_the_lock(self):
        for uid, who in ((NODE_USER, "a node user"), (0, "root")):
            for name, fails in (("Gorvant.blt", True), ("gorvant.log", False), ("gorvant.lck", True)):
                with self.subTest(who=who, file=name):
                    data = f"{who}'s own, not {name}\n".encode()
                    target = self.victim(uid, name="private-" + name, data=data)
                    link = self.plant(name, target)
                    try:
                        log = self.folder.find("gorvant.log")
                        if log and not os.path.islink(log):
                            os.remove(log)
                        r = self.bulletins(uid)
                        self.assertUntouched(target, data, link)
                        if fails:
                            self.assertNotEqual(r.returncode, 0, r.stdout)
                            self.assertRegex(self.folder.read("gorvant.log").decode(),
                                             rf"refused (\./)?{name}: it is a symbolic link")
                            if name == "gorvant.lck":
                                # --check tells of it too, where sessions would fail
                                cfg = self.folder.config(door_sys(self.folder.node_dir(1), name="John Carter"))
                                r = subprocess.run(as_user(uid, GROUP, [GROUP]) + [reachable(GORVANT), "--check", cfg, "/FD"],
                                                   cwd=self.folder.path, env=door_env(when=None),
                                                   capture_output=True, text=True, errors="replace", timeout=30)
                                self.assertEqual(r.returncode, 1, r.stdout)
                                self.assertIn("gorvant.lck is a symbolic link, which the door never opens", r.stdout)
                        else:
                            # the log is left out (its refusal goes to the system log); the rest is done
                            self.assertEqual(r.returncode, 0, r.stderr)
                            self.assertIn("from the ledger", r.stdout)
                    finally:
                        os.remove(link)

    def test_a_linked_ledger_is_not_written_by_a_game_of_another_user(self):
        f = self.folder
        ledger = ledger_bytes([("Ann Lee", 40, "12-01-2026")])
        target = self.victim(NODE_USER, "money.dat", ledger)
        link = self.plant("money.dat", target)
        node = f.node_dir(1)
        os.chown(node, NODE_USER, GROUP)
        drop = door_sys(node, name="John Carter")
        os.chown(drop, NODE_USER, GROUP)
        cfg = f.config(drop)
        c = self.start(cfg, line="pipe", when=None, argv=as_user(NODE_USER, GROUP, [GROUP]) + [reachable(GORVANT), cfg, "/FD"])
        # a game whose end could not be written is not played at all
        self.assertEqual(c.wait_exit(20), 1)
        self.assertTrue(c.raw_bytes().endswith(CANNOT_START_BYTES), c.raw_bytes())
        self.assertUntouched(target, ledger, link)
        self.assertIn("refused money.dat: it is a symbolic link of uid 47032", f.read("gorvant.log").decode())
        self.assertIn(b"ERROR #  70 ", f.read("TULVEX.ERR") or b"")

    def test_setup_run_again_as_root_writes_through_no_planted_link(self):
        f = self.folder
        door = os.path.join(f.root, "setup")
        setup = [GORVANT, "--setup", door, "--nodes", "2", "--data", REPO_DATA, "--user", "root"]
        r = subprocess.run(setup, env=door_env(), capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        os.chown(door, 0, GROUP)
        os.chmod(door, 0o2775)
        secret = b"root's own\n"
        target = self.victim(0, data=secret)
        config = self.plant("NODE2.CFG", target, door)
        # a data file the folder lacks, named by a link to nothing yet
        made = os.path.join(self.private[0], "made-by-setup")
        dangling = self.plant("Plays.dat", made, door)
        before = {n: os.readlink(os.path.join(door, n)) if os.path.islink(os.path.join(door, n))
                  else open(os.path.join(door, n), "rb").read() for n in os.listdir(door)}
        r = subprocess.run(setup, env=door_env(), capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 2, r.stdout)
        self.assertIn(f"refused {config}: it is a symbolic link of uid 47032", r.stderr)
        self.assertUntouched(target, secret, config)
        self.assertFalse(os.path.lexists(made), "a file was made through a dangling link")
        self.assertTrue(os.path.islink(dangling))
        after = {n: os.readlink(os.path.join(door, n)) if os.path.islink(os.path.join(door, n))
                 else open(os.path.join(door, n), "rb").read() for n in os.listdir(door)}
        self.assertEqual(after, before)

    def test_root_acts_as_the_boards_user_in_that_users_folder(self):
        # Root in a folder of the board's user becomes that user for every
        # command and the game: what it makes is the board's, and a link the
        # board's user planted to a root-only file is followed as that user,
        # who cannot write or read the file.
        f = self.folder
        for dirpath, dirs, names in os.walk(f.path):
            for n in dirs + names:
                os.lchown(os.path.join(dirpath, n), NODE_USER, GROUP)
        os.chown(f.path, NODE_USER, GROUP)
        os.chmod(f.path, 0o755)
        secret = b"root's own\n"
        target = self.victim(0, name="root-only", data=secret)
        link = self.plant("Gorvant.blt", target)
        os.lchown(link, NODE_USER, GROUP)  # the folder owner's own link
        bank = self.victim(0, name="root-bank", data=secret)
        bank_link = os.path.join(f.path, "Written.dat")
        os.symlink(bank, bank_link)
        os.lchown(bank_link, NODE_USER, GROUP)
        for argv, cwd in (([GORVANT, "--bulletins", f.path], f.root),
                          ([GORVANT, "--bulletins"], f.path),
                          ([GORVANT, "--questions", "Triv1.dat", "--write", "Written.dat"], f.path),
                          ([GORVANT, "--setup", f.path, "--data", REPO_DATA], f.root)):
            with self.subTest(argv=argv[1:]):
                r = subprocess.run(argv, cwd=cwd, env=door_env(when=None), capture_output=True,
                                   text=True, errors="replace", timeout=60)
                self.assertIn(f"running as uid {NODE_USER} with the group", r.stderr)
                self.assertUntouched(target, secret, link)
                self.assertUntouched(bank, secret, bank_link)
        self.assertIn(f"running as uid {NODE_USER} with the group", f.read("gorvant.log").decode())
        # A caller's game run as root.
        drop = door_sys(f.node_dir(1), name="John Carter")
        cfg = f.config(drop)
        os.lchown(drop, NODE_USER, GROUP)
        os.lchown(os.path.join(f.path, cfg), NODE_USER, GROUP)
        os.remove(link)
        c = self.start(cfg, line="pipe", when=None)
        c.play(stop=AT_QUESTION)
        c.send("Q")
        c.wait_for(lambda: c.exited or OFFER in c.text(), what="the end of the game")
        if not c.exited:
            c.send("N")
        c.wait_exit(20)
        self.assertIn("John Carter", (f.read("money.dat") or b"").decode("cp437"))
        for dirpath, dirs, names in os.walk(f.path):
            for n in dirs + names:
                path = os.path.join(dirpath, n)
                self.assertEqual(os.lstat(path).st_uid, NODE_USER, path)

    def test_a_screen_linked_by_another_member_is_not_shown(self):
        # A member of the group links the welcome screen to a private file of
        # the user node 1 runs as: the caller never sees that file.
        f = self.folder
        target = self.victim(NODE_USER, name="diary", data=b"MY-PRIVATE-DIARY\r\n")
        link = self.plant("Gorvant.ans", target)
        node = f.node_dir(1)
        os.chown(node, NODE_USER, GROUP)
        drop = door_sys(node, name="John Carter")
        os.chown(drop, NODE_USER, GROUP)
        cfg = f.config(drop)
        c = self.start(cfg, line="pipe", when=None, argv=as_user(NODE_USER, GROUP, [GROUP]) + [reachable(GORVANT), cfg, "/FD"])
        c.wait_for(lambda: c.exited or "Answer T/F/Q" in c.text() or PAUSE in c.text(),
                   what="the first screen", timeout=20)
        shown = c.text()
        self.assertNotIn("MY-PRIVATE-DIARY", shown)
        self.assertNotIn(b"MY-PRIVATE-DIARY", c.raw_bytes())
        self.assertIn("refused Gorvant.ans: it is a symbolic link of uid 47032", f.read("gorvant.log").decode())
        self.assertIn("nothing was read through it", f.read("gorvant.log").decode())
        self.assertTrue(os.path.islink(link))

    def test_a_sticky_shared_folder_is_told(self):
        f = self.folder
        os.chmod(f.path, 0o3775)
        cfg = f.config(door_sys(f.node_dir(1), name="John Carter"))
        r = subprocess.run([GORVANT, "--check", cfg, "/FD"], cwd=f.path, env=door_env(when=None),
                           capture_output=True, text=True, errors="replace", timeout=30)
        self.assertEqual(r.returncode, 1, r.stdout)
        self.assertIn(f"the door folder {f.path} has the sticky bit (mode 3775)", r.stdout)
        self.assertIn(f"chmod -t {f.path}", r.stdout)
        r = subprocess.run([GORVANT, "--setup", f.path, "--data", REPO_DATA, "--user", "root"], cwd=f.root,
                           env=door_env(when=None), capture_output=True, text=True, timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Warning: the door folder", r.stdout)
        self.assertIn("has the sticky bit", r.stdout)
        os.chmod(f.path, 0o2775)
        r = subprocess.run([GORVANT, "--check", cfg, "/FD"], cwd=f.path, env=door_env(when=None),
                           capture_output=True, text=True, errors="replace", timeout=30)
        self.assertNotIn("sticky", r.stdout)
