"""Runs the built door exactly as a BBS does and plays it as a caller would.

A DoorFolder is a temporary installation (the game's data files, a
configuration file per node, drop files); a Caller starts `gorvant CFG /FD`
in it with the caller's line on standard input/output (a pipe pair or a
pseudo-terminal), reads what the door sends through a terminal emulator
(pyte), answers the cursor-position probe, and types.
Dates and times come from libfaketime, never from the door's code.
"""

import codecs
import fcntl
import atexit
import os
import re
import resource
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import threading
import time

import pyte

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
FIXTURE_DATA = os.path.join(HERE, "fixtures", "data")
REPO_DATA = os.path.join(REPO, "data")
GORVANT = os.environ.get("GORVANT_BIN") or os.path.join(REPO, "build", "gorvant")
FAKETIME_LIB = None
for _cand in ("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
              "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
              "/usr/lib/faketime/libfaketime.so.1"):
    if os.path.exists(_cand):
        FAKETIME_LIB = _cand
        break

DEFAULT_TIME = "2026-12-12 10:00:00"
PAUSE_TEXT = "Press (ENTER) to Continue"
DOOR_LOG = "gorvant.log"
SENTINEL = ("dummy record", 0, "11-03-1994")
# The one line a caller gets when the door cannot start, and its bytes on the line.
CANNOT_START = "Gorvant Trivia cannot start on this node; the sysop has been told."
CANNOT_START_BYTES = b"\r\n" + CANNOT_START.encode() + b"\r\n"
SETPRIV = shutil.which("setpriv")
_REACHABLE = {}


def reachable(path):
    """A copy of `path` that every user may read and run, for what a test
    runs as another user: the checkout may sit in a folder only its owner may
    enter (a clone in /root). Copied once a run, into a folder of its own
    that goes at exit."""
    if path not in _REACHABLE:
        if not _REACHABLE:
            folder = tempfile.mkdtemp(prefix="gorvant-e2e-shared-")
            os.chmod(folder, 0o755)
            atexit.register(shutil.rmtree, folder, True)
            _REACHABLE[None] = folder
        copy = os.path.join(_REACHABLE[None], f"{len(_REACHABLE)}-{os.path.basename(path)}")
        shutil.copy(path, copy)
        os.chmod(copy, 0o755)
        _REACHABLE[path] = copy
    return _REACHABLE[path]


# ---------------------------------------------------------------------------
# The game's comma-separated data form


def read_values(data):
    """Values of a file in the game's comma-separated form, in order."""
    if isinstance(data, bytes):
        data = data.decode("cp437")
    values, i, n = [], 0, len(data)
    while i < n:
        while i < n and data[i] in " \t":
            i += 1
        if i >= n:
            break
        if data[i] == '"':
            j = data.find('"', i + 1)
            if j < 0:
                j = n
            values.append(data[i + 1:j])
            i = j + 1
            while i < n and data[i] not in ",\r\n":
                i += 1
        else:
            j = i
            while j < n and data[j] not in ",\r\n":
                j += 1
            values.append(data[i:j].strip())
            i = j
        # one separator: a comma, or a line end (CR LF, CR or LF)
        if i < n and data[i] == ",":
            i += 1
        elif i < n and data[i] == "\r":
            i += 1
            if i < n and data[i] == "\n":
                i += 1
        elif i < n and data[i] == "\n":
            i += 1
    return values


def ledger_bytes(records):
    """money.dat as the game writes it: one record a line, sentinel last."""
    out = "".join(f'"{n}",{m},"{d}"\r\n' for n, m, d in list(records) + [SENTINEL])
    return out.encode("cp437")


def parse_ledger(data):
    v = read_values(data)
    assert len(v) % 3 == 0, f"money.dat does not hold whole records: {data!r}"
    return [(v[i], int(v[i + 1]), v[i + 2]) for i in range(0, len(v), 3)]


def crlf(lines):
    return "".join(l + "\r\n" for l in lines).encode("cp437")


def text_lines(data):
    """Lines of a CR LF text file (the last line end optional)."""
    t = data.decode("cp437")
    assert "\n" not in t.replace("\r\n", ""), f"bare line feed in {t!r}"
    parts = t.split("\r\n")
    if parts and parts[-1] == "":
        parts.pop()
    return parts


# ---------------------------------------------------------------------------
# The door folder


class DoorFolder:
    """A temporary installation: the door's directory with the game's data,
    and a directory per node for the BBS's drop files."""

    def __init__(self, keep=False):
        # The word LOCAL anywhere on the command line makes a local session:
        # the temporary path must never hold it.
        while True:
            self.root = tempfile.mkdtemp(prefix="gve2e-")
            if "LOCAL" not in self.root.upper():
                break
            os.rmdir(self.root)
        self.path = os.path.join(self.root, "door")
        os.mkdir(self.path)
        for src in (FIXTURE_DATA, REPO_DATA):
            if os.path.isdir(src):
                for name in os.listdir(src):
                    full = os.path.join(src, name)
                    if os.path.isfile(full):
                        # one name per file, whatever its case
                        for old in os.listdir(self.path):
                            if old.lower() == name.lower():
                                os.remove(os.path.join(self.path, old))
                        shutil.copy(full, os.path.join(self.path, name))
        self.keep = keep

    def cleanup(self):
        if not self.keep:
            shutil.rmtree(self.root, ignore_errors=True)

    # files of the door folder, found without regard to case
    def find(self, name, base=None):
        base = base or self.path
        for entry in os.listdir(base):
            if entry.lower() == name.lower():
                return os.path.join(base, entry)
        return None

    def read(self, name, base=None):
        p = self.find(name, base)
        if p is None:
            return None
        with open(p, "rb") as f:
            return f.read()

    def write(self, name, data, base=None):
        base = base or self.path
        p = self.find(name, base) or os.path.join(base, name)
        with open(p, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("cp437"))
        return p

    def node_dir(self, node=1):
        d = os.path.join(self.root, f"node{node}")
        os.makedirs(d, exist_ok=True)
        return d

    def config(self, drop_path, node=1, extra=(), bbs="Gorvant Test BBS",
               sysop=("Jane", "Doe")):
        name = f"NODE{node}.CFG"
        self.write(name, crlf([drop_path, bbs, sysop[0], sysop[1], *extra]))
        return name

    def questions(self):
        v = read_values(self.read("Triv1.dat"))
        return [None] + [(v[2 * i], v[2 * i + 1]) for i in range(len(v) // 2)]

    def ledger(self):
        return parse_ledger(self.read("money.dat"))

    def set_ledger(self, records):
        self.write("money.dat", ledger_bytes(records))

    def next_question(self):
        return int(read_values(self.read("Nextques.dat"))[0])

    def log_lines(self):
        """The lines of the door's log, gorvant.log."""
        data = self.read(DOOR_LOG)
        return data.decode("utf-8", "replace").splitlines() if data else []

    def snapshot(self, base=None):
        """The files of a folder; the door's log, which every session
        appends to, is left out (its own tests read it)."""
        base = base or self.path
        out = {}
        for entry in os.listdir(base):
            p = os.path.join(base, entry)
            if entry.lower() == DOOR_LOG:
                continue
            if os.path.isfile(p):
                with open(p, "rb") as f:
                    out[entry] = f.read()
        return out


# ---------------------------------------------------------------------------
# The caller's terminal


class CallerScreen(pyte.Screen):
    """An ANSI-BBS terminal (as callers use): ESC[2J also homes the cursor,
    ESC[s / ESC[u save and restore it, and the cursor-position probe is
    answered on the line."""

    def __init__(self, reply):
        super().__init__(80, 25)
        self._reply = reply
        self.answer_probe = True
        self.probes = 0

    def erase_in_display(self, how=0, *args, **kwargs):
        super().erase_in_display(how, *args, **kwargs)
        if how == 2:
            self.cursor_position(1, 1)

    def report_device_status(self, mode):
        if mode == 6:
            self.probes += 1
            if not self.answer_probe:
                return
        super().report_device_status(mode)

    def write_process_input(self, data):
        self._reply(data.encode("ascii"))


class CallerStream(pyte.Stream):
    csi = dict(pyte.Stream.csi, s="save_cursor", u="restore_cursor")


def telnet_escape(data):
    """Bytes as a telnet client sends them: IAC doubled, CR followed by NUL."""
    return data.replace(b"\xff", b"\xff\xff").replace(b"\r", b"\r\x00")


def as_user(uid, group=None, groups=(), clock=False):
    """The command prefix that runs a program as another user (nothing for
    root, uid 0): its group is `group` (its own number by default), its
    supplementary groups `groups` (none by default). With `clock` the clock
    library is loaded only into the program itself, and the caller clears
    LD_PRELOAD in setpriv's own environment: loaded into setpriv, it would
    make its shared memory as root, which the program, as the other user,
    could not open."""
    if not uid:
        return []
    cmd = [SETPRIV or "setpriv", f"--reuid={uid}", f"--regid={uid if group is None else group}"]
    cmd.append(f"--groups={','.join(str(g) for g in groups)}" if groups else "--clear-groups")
    cmd.append("--")
    if clock:
        cmd += ["env", f"LD_PRELOAD={FAKETIME_LIB or ''}"]
    return cmd


def door_env(when=DEFAULT_TIME, extra=None):
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": os.environ.get("HOME", "/tmp"),
        "TZ": "UTC",
        "LANG": "C.UTF-8",
        "TERM": "dumb",
    }
    for k in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        if k in os.environ:
            env[k] = os.environ[k]
    if when is not None and FAKETIME_LIB:
        env["LD_PRELOAD"] = FAKETIME_LIB
        env["FAKETIME"] = "@" + when
        env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
        env["FAKETIME_NO_CACHE"] = "1"
        # a sanitizer build wants its runtime first; libfaketime only wraps
        # the clock calls, so the order does not matter here
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    if extra:
        env.update(extra)
    return env


class DoorEnded(Exception):
    pass


class Caller:
    """One door process and the caller at the other end of its line."""

    def __init__(self, folder, cfg, args=("/FD",), line="pty", when=DEFAULT_TIME,
                 answer_probe=True, env=None, argv=None, door_fd=None, caller_sock=None,
                 listener=None, stdio_is_socket=False, telnet=False, encoding="cp437",
                 hello=b""):
        """line: "pty", "pipe", or "socket": the door inherits `door_fd`
        (its standard I/O at /dev/null, or on the socket itself with
        `stdio_is_socket`) and the caller holds `caller_sock`; with
        `listener` the door connects to that listening socket instead.
        `telnet`: the caller's client speaks telnet (Enter is CR NUL, the
        door's 255 comes doubled); `encoding`: the caller's terminal;
        `hello`: bytes the client sends first (its telnet negotiation)."""
        self.folder = folder
        self.raw = bytearray()
        self.lock = threading.Lock()
        self.screen = CallerScreen(self._reply)
        self.screen.answer_probe = answer_probe
        self.stream = CallerStream(self.screen)
        # False while a benchmark times the door: the bytes are still kept
        # and timed as they come, but not drawn, so that the terminal
        # emulation's time does not delay the reading of the next bytes
        self.emulating = True
        self.last_output = time.monotonic()
        self.eof = threading.Event()
        self.exit_status = None
        self.rusage = None
        self.ended_at = None
        self.line = line
        self.log = []  # (kind, detail) events of the scripted caller
        self.telnet = telnet
        self.encoding = encoding
        self._decoder = codecs.getincrementaldecoder(encoding)(errors="replace")
        self._iac = False
        self.arrivals = []  # (monotonic time, bytes so far) of every read
        argv = argv if argv is not None else [GORVANT, cfg, *args]
        self.stderr_path = os.path.join(folder.root, f"stderr-{id(self)}.txt")
        errf = open(self.stderr_path, "wb")
        if line == "pty":
            master, slave = os.openpty()
            fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            self.in_fd = self.out_fd = master

            def child_setup():
                os.setsid()
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)

            self.proc = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=errf,
                                         cwd=folder.path, env=door_env(when, env),
                                         preexec_fn=child_setup, close_fds=True)
            os.close(slave)
        elif line == "socket":
            fds = () if door_fd is None else (door_fd,)
            if stdio_is_socket:
                std_in = std_out = door_fd
            else:
                std_in = std_out = os.open(os.devnull, os.O_RDWR)
            self.proc = subprocess.Popen(argv, stdin=std_in, stdout=std_out, stderr=errf,
                                         cwd=folder.path, env=door_env(when, env),
                                         start_new_session=True, close_fds=True, pass_fds=fds)
            if not stdio_is_socket:
                os.close(std_in)
            if door_fd is not None:
                os.close(door_fd)
            if listener is not None:
                listener.settimeout(15)
                caller_sock, _ = listener.accept()
                listener.close()
            self.in_fd = self.out_fd = caller_sock.detach()
            if hello:
                os.write(self.in_fd, hello)
        else:
            r_in, w_in = os.pipe()
            r_out, w_out = os.pipe()
            self.proc = subprocess.Popen(argv, stdin=r_in, stdout=w_out, stderr=errf,
                                         cwd=folder.path, env=door_env(when, env),
                                         start_new_session=True, close_fds=True)
            os.close(r_in)
            os.close(w_out)
            self.in_fd, self.out_fd = w_in, r_out
        errf.close()
        self.started_at = time.monotonic()
        self.first_byte_at = None
        # closing a descriptor that another thread is polling only takes
        # effect when that poll returns: the reader closes them itself
        self._wake_r, self._wake_w = os.pipe()
        self._to_close = []
        self.closed_at = None
        self.reader = threading.Thread(target=self._read_loop, daemon=True)
        self.reader.start()
        self.waiter = threading.Thread(target=self._wait_loop, daemon=True)
        self.waiter.start()

    # -- the line ----------------------------------------------------------

    def _reply(self, data):
        self.log.append(("probe-answer", data))
        self.send(data)

    def send(self, data):
        if isinstance(data, str):
            data = data.encode(self.encoding)
        if self.telnet:
            data = telnet_escape(data)
        try:
            os.write(self.in_fd, data)
        except OSError:
            pass

    def _read_loop(self):
        while True:
            try:
                r, _, _ = select.select([self.out_fd, self._wake_r], [], [], 0.5)
            except (OSError, ValueError):
                break
            if self._wake_r in r:
                os.read(self._wake_r, 64)
                stop = False
                for fd in self._to_close:
                    stop = stop or fd == self.out_fd
                    os.close(fd)
                self._to_close = []
                self.closed_at = time.monotonic()
                if stop:
                    self.out_fd = -1
                    break
                continue
            if not r:
                if self.exit_status is not None and self.line == "pty":
                    break
                continue
            try:
                chunk = os.read(self.out_fd, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                break
            with self.lock:
                now = time.monotonic()
                if self.first_byte_at is None:
                    self.first_byte_at = now
                self.raw += chunk
                self.last_output = now
                self.arrivals.append((now, len(self.raw)))
                if self.emulating:
                    self.stream.feed(self._decoder.decode(self._untelnet(chunk)))
        self.eof.set()

    def _untelnet(self, chunk):
        """The door's bytes as the telnet client shows them: 255 255 is one 255."""
        if not self.telnet:
            return chunk
        out = bytearray()
        for b in chunk:
            if self._iac:
                self._iac = False
                if b == 255:
                    out.append(255)
            elif b == 255:
                self._iac = True
            else:
                out.append(b)
        return bytes(out)

    def _wait_loop(self):
        _, status, ru = os.wait4(self.proc.pid, 0)
        self.ended_at = time.monotonic()
        self.rusage = ru
        self.exit_status = status
        self.proc.returncode = os.waitstatus_to_exitcode(status)

    def hang_up(self, output_too=False):
        """The caller's side of the line goes away: the pseudo-terminal's
        master, or the pipe into the door (and with output_too the pipe out of
        it). Returns the moment it happened."""
        fds = [self.in_fd]
        if output_too and self.out_fd != self.in_fd:
            fds.append(self.out_fd)
        self.in_fd = -1
        return self._close_by_reader(fds)

    def close_output(self):
        """Only the pipe out of the door goes away."""
        return self._close_by_reader([self.out_fd])

    def _close_by_reader(self, fds):
        """The reader thread closes the descriptors between two reads; once it
        has ended (the door's output already gone) they are closed here."""
        self._to_close = fds
        os.write(self._wake_w, b"x")
        while self.closed_at is None:
            if not self.reader.is_alive() and self.closed_at is None:
                for fd in self._to_close:
                    try:
                        os.close(fd)
                    except OSError:
                        pass
                self._to_close = []
                self.closed_at = time.monotonic()
                break
            time.sleep(0.0005)
        return self.closed_at

    def close(self):
        if self.proc.poll() is None and self.exit_status is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except OSError:
                pass
        self.waiter.join(5)
        if self.reader.is_alive() and self.out_fd >= 0:
            self._to_close = [fd for fd in {self.in_fd, self.out_fd} if fd >= 0]
            os.write(self._wake_w, b"x")
            self.reader.join(2)
            self.in_fd = self.out_fd = -1
        for fd in {self.in_fd, self.out_fd, self._wake_r, self._wake_w}:
            if fd is not None and fd >= 0:
                try:
                    os.close(fd)
                except OSError:
                    pass
        self.reader.join(2)

    # -- what the caller sees ---------------------------------------------

    def rows(self):
        with self.lock:
            return list(self.screen.display)

    def row(self, n):
        return self.rows()[n - 1]

    def at(self, row, col, length):
        return self.row(row)[col - 1:col - 1 + length]

    def dump(self):
        return "\n".join(f"{i + 1:2}|{r}" for i, r in enumerate(self.rows()))

    def text(self):
        return "\n".join(self.rows())

    def raw_bytes(self):
        with self.lock:
            return bytes(self.raw)

    @property
    def exited(self):
        return self.exit_status is not None

    # -- waiting -------------------------------------------------------------

    def wait_quiet(self, quiet=0.25, timeout=20.0, since=None):
        """Waits until the door has sent something after `since` (a byte
        count) and then nothing for `quiet` seconds, or until it ended."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            with self.lock:
                n = len(self.raw)
                idle = time.monotonic() - self.last_output
            if self.exited and self.eof.is_set():
                return
            if (since is None or n > since) and idle >= quiet:
                return
            time.sleep(0.02)
        raise AssertionError(f"door went on sending or never answered within {timeout}s\n{self.dump()}")

    def wait_for(self, pred, timeout=20.0, what="condition"):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if pred():
                return
            if self.exited and self.eof.is_set():
                if pred():
                    return
                raise DoorEnded(f"door ended (status {self.proc.returncode}) before {what}\n{self.dump()}")
            time.sleep(0.02)
        raise AssertionError(f"timed out waiting for {what}\n{self.dump()}")

    def wait_text(self, text, timeout=20.0):
        self.wait_for(lambda: text in self.text(), timeout, repr(text))

    def wait_exit(self, timeout=20.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end and not self.exited:
            time.sleep(0.01)
        if not self.exited:
            raise AssertionError(f"door did not end within {timeout}s\n{self.dump()}")
        self.eof.wait(3)
        return self.proc.returncode

    def press(self, key, expect_output=True, timeout=20.0):
        with self.lock:
            n = len(self.raw)
        self.log.append(("key", key))
        self.send(key)
        if expect_output:
            self.wait_quiet(since=n, timeout=timeout)

    # -- playing -------------------------------------------------------------

    def reach(self, text):
        """Plays on (pauses, prompts) until the text is on the screen."""
        self.play(stop=lambda cl: text in cl.text())
        if text not in self.text():
            raise AssertionError(f"{text!r} never shown\n{self.dump()}")

    def pause_shown(self):
        return any(PAUSE_TEXT in r for r in self.rows())

    def play(self, answer=None, top_ten="N", instructions="N", max_steps=400, stop=None,
             league_top_ten="N", board_top_ten="N"):
        """Plays to the end of the session. `answer(index, question, right)`
        gives the key for a question (default: the right answer). Returns the
        list of (index, key, verdict) of the questions answered."""
        bank = self.folder.questions()
        expected = self.folder.next_question()
        answered = []
        self.wait_quiet(timeout=30)
        for _ in range(max_steps):
            if self.exited and self.eof.is_set():
                return answered
            if stop and stop(self):
                return answered
            txt = self.text()
            if "Thank you for using" in txt:
                self.wait_exit()
                return answered
            r20 = self.row(20)
            if self.pause_shown():
                self.press("\r")
            elif "Want Instructions(Y/N)?" in txt:
                self.press(instructions)
            elif "Would you like to see the Top Ten List?" in txt:
                self.log.append(("top-ten", None))
                self.press(top_ten)
            elif "Would you like to see the Top Ten of " in txt:
                self.log.append(("board-top-ten", None))
                self.press(board_top_ten)
            elif "Would you like to see the League Top Ten?" in txt:
                self.log.append(("league-top-ten", None))
                self.press(league_top_ten)
            elif "Answer T/F/Q ?" in r20 and "Right" not in r20 and "Wrong" not in r20:
                expected = expected % (len(bank) - 1) + 1
                q, a = bank[expected]
                shown = self.row(18)[5:].rstrip()
                assert shown and q.startswith(shown[:70]) or shown.startswith(q[:70]), (
                    f"question {expected} expected on row 18, column 6: {q!r}\n{self.dump()}")
                right = a.strip().upper()
                key = answer(expected, q, right) if answer else right
                self.log.append(("question", expected))
                if key.upper() not in ("T", "F"):
                    self.press(key, expect_output=key.upper() == "Q")
                    answered.append((expected, key, None))
                    if key.upper() == "Q":
                        continue
                    continue
                self.press(key)
                self.wait_for(lambda: "Right" in self.row(20) or "Wrong" in self.row(20),
                              what="the verdict")
                verdict = "Right" if "Right" in self.row(20) else "Wrong"
                assert self.at(20, 55, 5) == verdict, f"verdict not at row 20, column 55\n{self.dump()}"
                answered.append((expected, key, verdict))
            else:
                # nothing to answer yet: wait for more from the door
                with self.lock:
                    n = len(self.raw)
                self.wait_quiet(since=n, timeout=15)
        raise AssertionError(f"session did not end within {max_steps} steps\n{self.dump()}")


def run_to_end(caller, **kw):
    try:
        return caller.play(**kw)
    finally:
        caller.wait_exit(30)


def tcp_pair():
    """Two ends of a loopback TCP connection: (the door's, the caller's)."""
    import socket
    lst = socket.socket()
    lst.bind(("127.0.0.1", 0))
    lst.listen(1)
    a = socket.create_connection(lst.getsockname())
    b, _ = lst.accept()
    lst.close()
    return a, b


def leftovers(before, after):
    """Files that appeared in a folder and are neither expected outputs nor
    the lock file (which is never deleted by design)."""
    known = {"money.dat", "nextques.dat", "nextnew.dat", "winner.dat", "tulvex.err", DOOR_LOG,
             "gorvant.bul", "gorvant.blt", "gorvantg.blt"}
    out = []
    seen = {n.lower() for n in before}
    for name in after:
        if name.lower() in seen or name.lower() in known:
            continue
        if "lock" in name.lower() or name.lower().endswith(".lck"):
            continue
        out.append(name)
    return out


def sanitized_build():
    """True when the door under test carries the AddressSanitizer runtime
    (its exit does leak checks that cost CPU of their own)."""
    try:
        with open(GORVANT, "rb") as f:
            return b"__asan_init" in f.read()
    except OSError:
        return False


def cpu_seconds(ru):
    return ru.ru_utime + ru.ru_stime


# ---------------------------------------------------------------------------
# Test base

import unittest  # noqa: E402


class DoorTest(unittest.TestCase):
    """A fresh door folder per test; every door started is ended at the end."""

    def setUp(self):
        if not os.path.exists(GORVANT):
            self.fail(f"the door is not built: {GORVANT}")
        self.folder = DoorFolder(keep=bool(os.environ.get("GORVANT_E2E_KEEP")))
        self.callers = []

    def tearDown(self):
        for c in self.callers:
            c.close()
        reports = []
        for c in self.callers:
            try:
                err = open(c.stderr_path, "rb").read().decode("utf-8", "replace")
            except OSError:
                err = ""
            if "runtime error" in err or "Sanitizer" in err:
                reports.append(err[-4000:])
        self.folder.cleanup()
        if reports:
            self.fail("sanitizer report from the door:\n" + "\n".join(reports))

    def start(self, cfg, **kw):
        c = Caller(self.folder, cfg, **kw)
        self.callers.append(c)
        return c

    def door_sys_session(self, name="John Carter", graphics="GR", node=1, **kw):
        from dropfixtures import door_sys
        d = self.folder.node_dir(node)
        path = door_sys(d, name=name, graphics=graphics, node=node)
        cfg = self.folder.config(path, node=node)
        return cfg, path

    def assertDoorSysWrittenBack(self, path, original_lines, minutes=(60, 59)):
        found = self.folder.find(os.path.basename(path), os.path.dirname(path))
        self.assertIsNotNone(found, f"{path} was not written back")
        back = text_lines(open(found, "rb").read())
        self.assertEqual(len(back), 52, back)
        want = list(original_lines)
        want[16] = want[16].replace("/", "-")
        self.assertIn(int(back[18]), minutes, "line 19, minutes left")
        want[18] = back[18]
        self.assertEqual(back, want)
