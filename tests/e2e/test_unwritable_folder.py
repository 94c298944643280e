"""A door folder that cannot be written (read-only): a failure that
neither TULVEX.ERR nor gorvant.log can take still leaves a line in the
system log, and on standard error unless that is the caller's line.

The door runs in a mount namespace of its own (unshare): its folder is
bound read-only over itself, and /dev/log is a datagram socket of the test,
bound over a fresh /dev. The door's own syslog(3) call is what is observed,
with no log daemon, no preload library and nothing changed outside the
namespace."""

import os
import re
import shutil
import socket
import subprocess

from dropfixtures import door_sys
from harness import CANNOT_START_BYTES, GORVANT, SETPRIV, DoorTest, as_user, reachable

SCRIPT = """set -e
mount --bind "$1" "$1"
mount -o remount,bind,ro "$1"
cd "$1"  # the working directory was taken before the mount: take it again
mkdir "$3"
mount --bind /dev "$3"
mount -t tmpfs tmpfs /dev
touch /dev/null
mount --bind "$3/null" /dev/null
touch /dev/log
mount --bind "$2" /dev/log
stderr_too=$4
shift 4
# with "same", standard error is the caller's line as well, as many boards
# hand it over
if [ "$stderr_too" = same ]; then exec "$@" 2>&1; else exec "$@"; fi
"""


def namespace_prefix():
    """The command that gives the door a mount namespace of its own, or None
    when this machine does not allow one."""
    if not shutil.which("unshare"):
        return None
    base = ["unshare", "-m", "--propagation", "private"] if os.geteuid() == 0 else \
        ["unshare", "-Urm", "--propagation", "private"]
    probe = subprocess.run(base + ["sh", "-c", "mount -t tmpfs tmpfs /mnt"], capture_output=True)
    return base if probe.returncode == 0 else None


class UnwritableFolderTest(DoorTest):

    def test_read_only_folder_leaves_a_system_log_line(self):
        prefix = namespace_prefix()
        if prefix is None:
            self.skipTest("no mount namespace on this machine")
        f = self.folder
        d = f.node_dir(1)
        cfg = f.config(os.path.join(d, "door.sys"))  # the drop file is missing
        before = f.snapshot()
        sock_path = os.path.join(f.root, "log.sock")
        log = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.addCleanup(log.close)
        log.bind(sock_path)
        log.settimeout(0.5)
        for line in ("pipe", "pty"):
            argv = prefix + ["sh", "-c", SCRIPT, "sh", f.path, sock_path, os.path.join(f.root, f"dev-{line}"), "same" if line == "pty" else "apart", GORVANT, cfg, "/FD"]
            # the wall clock: libfaketime keeps a semaphore in the /dev/shm
            # that the namespace hides
            c = self.start(cfg, line=line, argv=argv, when=None)
            self.assertEqual(c.wait_exit(20), 3, "the exit code of a missing drop file")
            received = []
            while True:
                try:
                    received.append(log.recv(4096).decode("utf-8", "replace"))
                except socket.timeout:
                    break
            self.assertEqual(len(received), 1, received)
            # the drop file was never read: no node to name
            self.assertRegex(received[0], r"gorvant\[\d+\]: Tulvex: ERROR #  53  in Line 30  ON "
                                          r"\d\d-\d\d-\d{4} AT \d\d:\d\d:\d\d \(File not found\); neither "
                                          r"TULVEX.ERR nor gorvant.log could be written: Permission denied")
            err = open(c.stderr_path, "rb").read().decode("utf-8", "replace")
            if line == "pipe":
                self.assertRegex(err, r"^gorvant: Tulvex: ERROR #  53  in Line 30 ")
            else:
                # standard error is the caller's pseudo-terminal: nothing goes
                # there (checked on the line below)
                self.assertEqual(err, "")
            self.assertEqual(c.raw_bytes(), CANNOT_START_BYTES, "only the one line may reach the caller")
        self.assertEqual(f.snapshot(), before, "the read-only folder is unchanged")


# The door's own view of /dev/log replaced by the test's socket; the door
# folder as it stands.
LOG_ONLY = """set -e
mkdir "$2"
mount --bind /dev "$2"
mount -t tmpfs tmpfs /dev
touch /dev/null
mount --bind "$2/null" /dev/null
touch /dev/log
mount --bind "$1" /dev/log
shift 2
exec "$@"
"""

BOARD_USER = 47041


class FolderOfAnotherUserTest(DoorTest):

    def test_a_game_that_could_not_be_saved_is_never_started(self):
        """`--setup` run as root made the folder; the board runs the door as its
        own user, who cannot write there: the caller gets the one line of a
        door that cannot start instead of a game whose end would be lost, the
        reason reaches the system log, and the exit code is a failure's."""
        prefix = namespace_prefix()
        if prefix is None or os.geteuid() != 0 or not SETPRIV:
            self.skipTest("needs root, setpriv and a mount namespace")
        f = self.folder
        os.chmod(f.root, 0o755)
        os.chmod(f.path, 0o755)  # root's, as `--setup` run as root leaves it
        node = f.node_dir(1)
        drop = door_sys(node, name="John Carter")
        for p in (node, drop):
            os.chown(p, BOARD_USER, BOARD_USER)
        cfg = f.config(drop)
        before = f.snapshot()
        sock_path = os.path.join(f.root, "log.sock")
        log = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.addCleanup(log.close)
        log.bind(sock_path)
        os.chmod(sock_path, 0o666)
        log.settimeout(0.5)
        argv = prefix + ["sh", "-c", LOG_ONLY, "sh", sock_path, os.path.join(f.root, "dev")] + \
            as_user(BOARD_USER) + [reachable(GORVANT), cfg, "/FD"]
        c = self.start(cfg, line="pipe", argv=argv, when=None)
        self.assertEqual(c.wait_exit(20), 1, "the exit code of a failure")
        received = []
        while True:
            try:
                received.append(log.recv(4096).decode("utf-8", "replace"))
            except socket.timeout:
                break
        self.assertTrue(any(re.search(rf"gorvant\[\d+\]: node 1: cannot start: the door folder {re.escape(f.path)} "
                                      r"cannot take a new pending file \(Permission denied\): no game could be saved",
                                      line) for line in received), received)
        self.assertTrue(c.raw_bytes().endswith(CANNOT_START_BYTES), c.raw_bytes())
        self.assertNotIn(b"Welcome", c.raw_bytes())
        self.assertEqual(f.snapshot(), before, "nothing was written")
