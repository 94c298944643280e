"""Root sets up a door folder for the board's user, and --check judges a
folder as the user who runs the door there. Two users of one group, made by
the test."""

import grp
import os
import pwd
import subprocess
import unittest

from dropfixtures import door_sys
from harness import GORVANT, REPO_DATA, DoorTest, door_env

GROUP, BOARD_USER, OTHER_USER = 47040, 47041, 47042
NAMES = {BOARD_USER: "gvbbs", OTHER_USER: "gvother"}


def have_user_tools():
    return os.geteuid() == 0 and all(os.path.exists(p) for p in ("/usr/sbin/useradd", "/usr/sbin/groupadd"))


@unittest.skipUnless(have_user_tools(), "needs root and useradd to make the board's users")
class SetupForTheBoardsUserTest(DoorTest):

    @classmethod
    def setUpClass(cls):
        try:
            grp.getgrgid(GROUP)
        except KeyError:
            subprocess.run(["groupadd", "-g", str(GROUP), "gvnodes"], check=True)
        for uid, name in NAMES.items():
            try:
                pwd.getpwnam(name)
            except KeyError:
                subprocess.run(["useradd", "-u", str(uid), "-g", str(GROUP), "-M", "-N",
                                "-s", "/usr/sbin/nologin", name], check=True)

    @classmethod
    def tearDownClass(cls):
        for name in NAMES.values():
            subprocess.run(["userdel", name], capture_output=True)
        subprocess.run(["groupdel", "gvnodes"], capture_output=True)

    def setup(self, *args, cwd=None):
        return subprocess.run([GORVANT, "--setup", *args, "--data", REPO_DATA], cwd=cwd or self.folder.root,
                              env=door_env(when=None), capture_output=True, text=True, timeout=60)

    def check(self, folder, *more):
        cfg = os.path.join(folder, "NODE1.CFG")
        drop = door_sys(self.folder.node_dir(1), name="John Carter")
        with open(cfg, "wb") as f:
            f.write(f"{drop}\r\nMy BBS\r\nSam\r\nSysop\r\n".encode())
        return subprocess.run([GORVANT, "--check", "NODE1.CFG", "/FD", *more], cwd=folder,
                              env=door_env(when=None), capture_output=True, text=True, timeout=60)

    def test_root_names_the_user_the_folder_is_for(self):
        root = self.folder.root
        os.chmod(root, 0o755)
        new = os.path.join(root, "board-door")
        # Without --user: who must own it, the command, and nothing written.
        r = self.setup(new)
        self.assertEqual(r.returncode, 2, r.stdout)
        self.assertIn("must belong to the user the board runs its doors as", r.stderr)
        self.assertIn(f"gorvant --setup {new} --data {REPO_DATA} --user ", r.stderr)
        self.assertFalse(os.path.exists(new))
        # With it: the folder and every file it wrote are that user's, with
        # the user's group.
        r = self.setup(new, "--user", "gvbbs")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("belongs to gvbbs (uid 47041) now", r.stdout)
        for path in [new] + [os.path.join(new, n) for n in os.listdir(new)]:
            st = os.lstat(path)
            self.assertEqual((st.st_uid, st.st_gid), (BOARD_USER, GROUP), path)
        # A folder root made before is handed over, files and all.
        made = os.path.join(root, "made-by-root")
        r = self.setup(made, "--user", "root")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(os.stat(os.path.join(made, "money.dat")).st_uid, 0)
        r = self.setup(made, "--nodes", "2", "--user", "gvbbs")
        self.assertEqual(r.returncode, 0, r.stderr)
        for name in os.listdir(made):
            self.assertEqual(os.lstat(os.path.join(made, name)).st_uid, BOARD_USER, name)
        # Again without --user: root acts as the owner, and says so.
        r = self.setup(made, "--nodes", "3")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("running as gvbbs (uid 47041)", r.stderr)
        self.assertEqual(os.stat(os.path.join(made, "NODE3.CFG")).st_uid, BOARD_USER)
        self.assertIn("running as gvbbs (uid 47041)", open(os.path.join(made, "gorvant.log")).read())
        # A folder the user could not reach is refused, and not made.
        closed = os.path.join(root, "closed")
        os.mkdir(closed, 0o700)
        r = self.setup(os.path.join(closed, "door"), "--user", "gvbbs")
        self.assertEqual(r.returncode, 2, r.stdout)
        self.assertIn("gvbbs (uid 47041) cannot reach", r.stderr)
        self.assertEqual(os.listdir(closed), [])

    def test_check_as_root_judges_as_the_folders_user(self):
        root = self.folder.root
        os.chmod(root, 0o755)
        os.chmod(self.folder.path, 0o755)
        door = os.path.join(root, "board-door")
        self.assertEqual(self.setup(door, "--user", "gvbbs").returncode, 0)
        # The owner may write it: so the check says, and root is no judge.
        r = self.check(door)
        self.assertIn("Door folder:   writable", r.stdout)
        self.assertIn("running as gvbbs (uid 47041)", r.stderr)
        # Another user of the group may not (the folder is 0755).
        r = self.check(door, "--user", "gvother")
        self.assertIn("Door folder:   NOT writable", r.stdout)
        self.assertIn("running as gvother (uid 47042)", r.stderr)
        # A folder even its owner cannot write: root, which could, says it.
        os.chmod(door, 0o555)
        r = self.check(door)
        self.assertIn("Door folder:   NOT writable", r.stdout)
        self.assertEqual(r.returncode, 1)
        # --user is root's alone.
        r = subprocess.run(["setpriv", f"--reuid={BOARD_USER}", f"--regid={GROUP}", "--clear-groups", "--",
                            GORVANT, "--check", "NODE1.CFG", "--user", "gvother"], cwd=door,
                           env=door_env(when=None), capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 2)
        self.assertIn("only root may name the user", r.stderr)
