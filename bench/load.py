"""Many callers on one door folder, as a busy board runs them.

    bash bench/run.sh load [play] [idle] [--callers N] [--idle-doors N]
                           [--think-scale F] [--hangups F] [--telnet F] [--fresh]

play: one door alone first (the reference: four whole games one after
      another, on a pty with one answer after 52 s of silence, on a telnet
      socket, on pipes and on a pty again), then N
      callers (100) at once on the same folder, each playing a whole game at
      a human pace: the think time before an answer is drawn log-uniformly
      from 0.5 to 70 s, and every caller takes one answer after 50.5 to
      55.5 s of silence (the window in which the door used to reset the
      line); ENTER at a pause comes after 0.3 to 1.5 s. A tenth hang up in
      the middle (a third of those during a long think), a fifth call over
      a telnet socket from a UTF-8 terminal, the rest are split between
      pipes and pseudo-terminals. Recorded: key-to-verdict latency (p50, p99,
      max) against the door alone, the same for the answers after 50 to 56 s
      of silence, each turn of the folder's lock at the end of a game (the
      door preloaded with bench/build/lock_probe.so), the caller's wait from
      the last ENTER to the top-ten offer, CPU and peak RSS per door, and
      that every finished game is in the ledger.
idle: N doors (1,000) at the answer prompt, their CPU over 60 s.
server: N doors (1,000) at the answer prompt as a door server runs them
      (each on a socket with telnet already taken out: DOOR32.SYS and
      /NOTELNET, names "[TAG]name"), their wake-ups a second, CPU over 60 s
      and private memory (smaps_rollup).

--think-scale multiplies every think time (0.1 makes a game of about 40 s
instead of 5 minutes, but then no answer falls into the 50-55 s window).
Each part is bounded on its own. play takes about 8 minutes and at most 20
(each of the four reference games is cut at 160 s, the crowd at
--play-limit, 480 s, then 30 s to settle); idle about 3 minutes and at most
4 (the doors start within --idle-stagger plus 60 s, then 2 s, --idle-seconds
and 30 s to settle); server the same. All three: about 15 minutes, at most
28. Every run adds a
line to bench/build/load-runs.jsonl; RESULTS.md's section on many callers
shows every run of the series with the medians over them (--fresh starts a
new series).
"""

import argparse
import fcntl
import heapq
import json
import math
import os
import random
import re
import selectors
import statistics
import struct
import subprocess
import sys
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import GORVANT, DoorFolder, crlf, door_env, tcp_pair, telnet_escape  # noqa: E402
from dropfixtures import door_sys  # noqa: E402
from test_boards import NEGOTIATION, door32_lines  # noqa: E402
from bench import proc_cpu, proc_run_ns, proc_status  # noqa: E402
from results import write_section  # noqa: E402

PROBE = os.path.join(HERE, "build", "lock_probe.so")
RUNS = os.path.join(HERE, "build", "load-runs.jsonl")
CSI = re.compile(rb"\x1b\[[0-9;?]*[ -/]*[@-~]")
PARTIAL = re.compile(rb"\x1b(\[[0-9;?]*[ -/]*)?$")
SECTION = "## Many callers on one door folder"


# ---------------------------------------------------------------------------
# One caller


class Call:
    """A door process and the scripted caller on its line, driven by the
    one event loop of the Driver (no threads: every byte is timed when the
    loop reads it)."""

    def __init__(self, drv, folder, node, name, kind, thinks, hang_at=None, stop_at_prompt=False):
        self.drv, self.name, self.kind = drv, name, kind
        self.thinks = thinks  # think time before each answer, in seconds
        self.hang_at = hang_at  # answer index at which the caller hangs up
        self.stop_at_prompt = stop_at_prompt
        self.pending = b""
        self.text = ""
        self.busy = False  # a key is scheduled
        self.waiting_verdict = None  # (sent at, silence before the key)
        self.answers = 0
        self.game_over = False
        self.last_enter_at = None
        self.latencies = []  # (ms, silence in s)
        self.end_wait_ms = None
        self.prompt_at = None
        self.offered = False
        self.finished = False
        self.hung_up = False
        self.at_prompt = False
        self.exit_status = None
        self.rusage = None
        self.probes = 0
        self.hwm_kb = 0  # peak resident memory, read while the door runs
        d = folder.node_dir(node)
        env = door_env(None, {"LD_PRELOAD": PROBE, "GORVANT_LOCK_LOG": drv.lock_log})
        if kind in ("telnet", "rlogin"):
            # rlogin: a door server's socket entry, the board's socket with
            # telnet already taken out (DOOR32.SYS and /NOTELNET)
            door_end, caller_end = tcp_pair()
            fd = door_end.detach()
            path = os.path.join(d, "DOOR32.SYS")
            with open(path, "wb") as f:
                f.write(crlf(door32_lines("2", fd, node=node, name=name, real=name)))
            cfg = folder.config(path, node=node)
            null = os.open(os.devnull, os.O_RDWR)
            extra = ["/NOTELNET"] if kind == "rlogin" else []
            self.proc = subprocess.Popen([GORVANT, cfg] + extra, stdin=null, stdout=null,
                                         stderr=subprocess.DEVNULL, cwd=folder.path, env=env,
                                         start_new_session=True, close_fds=True, pass_fds=(fd,))
            os.close(null)
            os.close(fd)
            self.rfd = self.wfd = caller_end.detach()
            if kind == "telnet":
                os.write(self.wfd, NEGOTIATION)
        else:
            cfg = folder.config(door_sys(d, name=name, node=node), node=node)
            if kind == "pty":
                master, slave = os.openpty()
                fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

                def child_setup():
                    os.setsid()
                    fcntl.ioctl(0, termios.TIOCSCTTY, 0)

                self.proc = subprocess.Popen([GORVANT, cfg, "/FD"], stdin=slave, stdout=slave,
                                             stderr=subprocess.DEVNULL, cwd=folder.path, env=env,
                                             preexec_fn=child_setup, close_fds=True)
                os.close(slave)
                self.rfd = self.wfd = master
            else:
                r_in, w_in = os.pipe()
                r_out, w_out = os.pipe()
                self.proc = subprocess.Popen([GORVANT, cfg, "/FD"], stdin=r_in, stdout=w_out,
                                             stderr=subprocess.DEVNULL, cwd=folder.path, env=env,
                                             start_new_session=True, close_fds=True)
                os.close(r_in)
                os.close(w_out)
                self.rfd, self.wfd = r_out, w_in
        self.started_at = time.monotonic()
        drv.watch(self)

    # -- the line --------------------------------------------------------

    def send(self, data):
        if self.wfd < 0:
            return
        if self.kind == "telnet":
            data = telnet_escape(data)
        try:
            os.write(self.wfd, data)
        except OSError:
            pass

    def hang_up(self):
        self.hung_up = True
        self.drv.unwatch(self)
        for fd in {self.rfd, self.wfd}:
            if fd >= 0:
                os.close(fd)
        self.rfd = self.wfd = -1

    def on_eof(self):
        self.drv.unwatch(self)
        for fd in {self.rfd, self.wfd}:
            if fd >= 0:
                os.close(fd)
        self.rfd = self.wfd = -1

    def on_bytes(self, data, t):
        # The cursor-position probe, answered as a terminal of its own kind:
        # a UTF-8 terminal moves one column for the two bytes of "é".
        n = data.count(b"\x1b[6n")
        for _ in range(n):
            self.probes += 1
            col = 1 if self.probes == 1 else (2 if self.kind == "telnet" else 3)
            self.send(b"\x1b[1;%dR" % col)
        buf = self.pending + data
        m = PARTIAL.search(buf)
        if m:
            self.pending, buf = buf[m.start():], buf[:m.start()]
        else:
            self.pending = b""
        self.text += CSI.sub(b"", buf).decode("latin-1")
        if len(self.text) > 8000:
            self.text = self.text[-4000:]
        if self.waiting_verdict is not None:
            for word in ("Right", "Wrong"):
                i = self.text.find(word)
                if i >= 0:
                    sent, silence = self.waiting_verdict
                    self.latencies.append(((t - sent) * 1000, silence))
                    self.waiting_verdict = None
                    self.text = self.text[i + 5:]
                    break
        self.react(t)

    # -- the caller ------------------------------------------------------

    def later(self, seconds, key, then=None):
        self.busy = True

        def fire():
            self.busy = False
            if self.rfd < 0:
                return
            self.text = ""
            now = time.monotonic()
            if then:
                then(now)
            self.send(key)

        self.drv.at(time.monotonic() + seconds, fire)

    def react(self, t):
        if self.busy or self.waiting_verdict is not None or self.rfd < 0:
            return
        txt = self.text
        rnd = self.drv.rnd
        if "Thank you for using" in txt:
            self.finished = self.offered
            return
        if "Press (ENTER) to Continue" in txt:
            if "Game Over" in txt:
                self.game_over = True

            def mark(now):
                if self.game_over:
                    self.last_enter_at = now

            self.later(rnd.uniform(*self.drv.pause_think), b"\r", mark)
        elif "Want Instructions(Y/N)?" in txt:
            self.later(rnd.uniform(*self.drv.pause_think), b"N")
        elif "Top Ten List?" in txt:
            self.offered = True
            if self.last_enter_at is not None:
                self.end_wait_ms = (t - self.last_enter_at) * 1000
            self.later(rnd.uniform(*self.drv.pause_think), b"N")
        elif "Answer T/F/Q ?" in txt:
            if self.stop_at_prompt:
                self.at_prompt = True
                self.text = ""
                return
            i = self.answers
            think = self.thinks[i] if i < len(self.thinks) else 1.0
            self.answers += 1
            if self.hang_at == i:
                self.busy = True
                self.drv.at(t + think, lambda: self.hang_up())
                return
            prompt_at = t

            def sent(now):
                self.waiting_verdict = (now, now - prompt_at)

            self.later(think, rnd.choice([b"T", b"F"]), sent)


# ---------------------------------------------------------------------------
# The event loop


class Driver:
    def __init__(self, lock_log, seed, pause_think=(0.3, 1.5)):
        self.sel = selectors.DefaultSelector()
        self.timers = []
        self.seq = 0
        self.calls = []
        self.lock_log = lock_log
        self.rnd = random.Random(seed)
        self.pause_think = pause_think

    def watch(self, call):
        self.calls.append(call)
        self.sel.register(call.rfd, selectors.EVENT_READ, call)

    def unwatch(self, call):
        try:
            self.sel.unregister(call.rfd)
        except (KeyError, ValueError):
            pass

    def at(self, when, fn):
        self.seq += 1
        heapq.heappush(self.timers, (when, self.seq, fn))

    def reap(self):
        for c in self.calls:
            if c.exit_status is None:
                if len(self.calls) <= 200:
                    c.hwm_kb = max(c.hwm_kb, proc_hwm(c.proc.pid))
                pid, status, ru = os.wait4(c.proc.pid, os.WNOHANG)
                if pid:
                    c.exit_status, c.rusage = os.waitstatus_to_exitcode(status), ru
                    c.proc.returncode = c.exit_status

    def run(self, until, done):
        next_reap = 0
        while True:
            now = time.monotonic()
            if now >= until or done():
                return
            while self.timers and self.timers[0][0] <= now:
                _, _, fn = heapq.heappop(self.timers)
                fn()
            if now >= next_reap:
                self.reap()
                next_reap = now + (0.5 if len(self.calls) <= 200 else 2)
            wait = min(until, next_reap, self.timers[0][0] if self.timers else until) - time.monotonic()
            for key, _ in self.sel.select(max(wait, 0)):
                call = key.data
                t = time.monotonic()
                try:
                    data = os.read(key.fd, 65536)
                except OSError:
                    data = b""
                if data:
                    call.on_bytes(data, t)
                else:
                    call.on_eof()

    def finish(self, grace=20):
        """Ends what is left: lines closed, doors given time to settle."""
        for c in self.calls:
            if c.rfd >= 0:
                c.hang_up()
        end = time.monotonic() + grace
        while time.monotonic() < end and any(c.exit_status is None for c in self.calls):
            self.reap()
            time.sleep(0.1)
        for c in self.calls:
            if c.exit_status is None:
                c.proc.kill()
        time.sleep(0.2)
        self.reap()


# ---------------------------------------------------------------------------
# Figures


def pct(values, p):
    s = sorted(values)
    if not s:
        return float("nan")
    return s[min(len(s) - 1, max(0, math.ceil(len(s) * p) - 1))]


def lat_summary(ms):
    return {"n": len(ms), "p50": pct(ms, 0.5), "p99": pct(ms, 0.99), "max": max(ms) if ms else float("nan")}


def cpu_busy():
    f = open("/proc/stat").readline().split()[1:]
    v = [int(x) for x in f]
    idle = v[3] + v[4]
    return sum(v) - idle, sum(v)


def think_plan(rnd, scale, budget):
    """Sixteen think times: log-uniform from 0.5 to 70 s, one of them in the
    50.5-55.5 s window; drawn again while the whole exceeds the budget."""
    while True:
        t = [math.exp(rnd.uniform(math.log(0.5), math.log(70))) for _ in range(16)]
        t[rnd.randrange(16)] = rnd.uniform(50.5, 55.5)
        if sum(t) <= budget:
            return [x * scale for x in t]


def lock_turns(path):
    out = []
    if os.path.exists(path):
        for line in open(path):
            pid, wait_us, hold_us, writes, flushes, end_ns = line.split()
            out.append({"pid": int(pid), "wait_ms": int(wait_us) / 1000, "hold_ms": int(hold_us) / 1000,
                        "line_writes": int(writes), "flushes": int(flushes), "end": int(end_ns) / 1e9})
    return out


def ledger_names(folder):
    from harness import parse_ledger
    return {n.strip().upper() for n, _, _ in parse_ledger(folder.read("money.dat"))}


def play_part(args, r):
    folder = DoorFolder()
    lock_log = os.path.join(folder.root, "locks.txt")
    rnd = random.Random(args.seed)
    try:
        # The reference: one door alone, quick answers but one after 52 s of
        # silence on the pty.
        alone = Driver(lock_log, args.seed, pause_think=(0.1, 0.3))
        for i, kind in enumerate(("pty", "telnet", "pipe", "pty")):
            thinks = [rnd.uniform(0.3, 1.0) for _ in range(16)]
            if i == 0:
                thinks[3] = 52.0 * args.think_scale
            c = Call(alone, folder, 1, f"Alone Caller {i + 1}", kind, thinks)
            alone.run(time.monotonic() + 150, lambda: c.exit_status is not None or (c.finished and c.rfd < 0))
            alone.run(time.monotonic() + 10, lambda: c.exit_status is not None)
        alone.finish(5)
        alone_lat = [ms for c in alone.calls for ms, _ in c.latencies]
        r["alone"] = lat_summary(alone_lat)
        r["alone_window"] = [round(ms, 2) for c in alone.calls for ms, s in c.latencies if 50 <= s <= 56]
        alone_pids = {c.proc.pid for c in alone.calls}
        r["alone_commit"] = [t["hold_ms"] for t in lock_turns(lock_log) if t["pid"] in alone_pids]
        r["alone_end_wait_ms"] = [c.end_wait_ms for c in alone.calls if c.end_wait_ms is not None]

        # The crowd.
        drv = Driver(lock_log, args.seed + 1)
        n = args.callers
        kinds = []
        for i in range(n):
            u = rnd.random()
            kinds.append("telnet" if u < args.telnet else ("pty" if i % 2 else "pipe"))
        busy0, total0 = cpu_busy()
        t0 = time.monotonic()
        self_cpu0 = os.times()
        calls = []
        started = 0

        def start_next():
            nonlocal started
            i = started
            started += 1
            thinks = think_plan(rnd, args.think_scale, args.budget)
            hang_at = None
            if rnd.random() < args.hangups:
                # a third hang up during the long think, the rest anywhere
                long_i = max(range(16), key=lambda k: 50 <= thinks[k] / max(args.think_scale, 1e-9) <= 56)
                hang_at = long_i if rnd.random() < 1 / 3 else rnd.randrange(16)
            calls.append(Call(drv, folder, i + 2, f"Load Caller {i + 1}", kinds[i], thinks, hang_at))
            if started < n:
                drv.at(time.monotonic() + args.stagger / n, start_next)

        drv.at(time.monotonic(), start_next)
        limit = t0 + args.play_limit
        drv.run(limit, lambda: started == n and all(c.exit_status is not None for c in calls))
        r["play_seconds"] = time.monotonic() - t0
        r["unfinished_at_limit"] = sum(1 for c in calls if c.exit_status is None and not c.hung_up)
        drv.finish(30)
        busy1, total1 = cpu_busy()
        self_cpu1 = os.times()
        secs = r["play_seconds"]

        lat = [ms for c in calls for ms, _ in c.latencies]
        r["crowd"] = lat_summary(lat)
        r["crowd_window"] = lat_summary([ms for c in calls for ms, s in c.latencies if 50 <= s <= 56])
        r["crowd_over_100"] = sum(1 for x in lat if x > 100)
        pids = {c.proc.pid: c for c in calls}
        turns = [t for t in lock_turns(lock_log) if t["pid"] in pids]
        # the last turn of each door whose caller saw the offer: the end of its game
        last = {}
        for t in turns:
            last[t["pid"]] = t
        commits = [t for pid, t in last.items() if pids[pid].offered]
        r["commit_hold"] = lat_summary([t["hold_ms"] for t in commits])
        r["commit_wait"] = lat_summary([t["wait_ms"] for t in commits])
        r["turns"] = len(turns)
        r["turns_with_line_writes"] = sum(1 for t in turns if t["line_writes"])
        r["commit_flushes"] = statistics.median([t["flushes"] for t in commits]) if commits else 0
        r["end_wait"] = lat_summary([c.end_wait_ms for c in calls if c.end_wait_ms is not None])
        cpu = [(c.rusage.ru_utime + c.rusage.ru_stime) * 1000 for c in calls if c.rusage]
        # (ru_maxrss would count the forked driver's own memory before exec)
        rss = [c.hwm_kb for c in calls if c.hwm_kb]
        r["cpu_ms_per_caller"] = {"p50": pct(cpu, 0.5), "max": max(cpu), "total_s": sum(cpu) / 1000}
        r["rss_kb"] = {"p50": pct(rss, 0.5), "max": max(rss)}
        r["kinds"] = {k: kinds.count(k) for k in ("pipe", "pty", "telnet")}
        finished = [c for c in calls if c.finished]
        r["finished"] = len(finished)
        r["hung_up"] = sum(1 for c in calls if c.hung_up and not c.finished)
        names = ledger_names(folder)
        r["finished_missing_from_ledger"] = [c.name for c in finished if c.name.upper() not in names]
        r["hung_up_in_ledger"] = sum(1 for c in calls if c.hung_up and not c.finished and c.name.upper() in names)
        r["pending_files_left"] = len([p for p in os.listdir(folder.path) if p.lower().startswith("pending-")])
        r["bad_exits"] = sum(1 for c in calls if c.exit_status not in (0, None) and not c.hung_up)
        r["machine_busy_pct"] = (busy1 - busy0) / max(total1 - total0, 1) * 100
        r["doors_cpu_pct_of_machine"] = (sum(cpu) / 1000) / (secs * os.cpu_count()) * 100
        r["driver_cpu_pct_of_machine"] = ((self_cpu1.user - self_cpu0.user + self_cpu1.system - self_cpu0.system)
                                          / (secs * os.cpu_count()) * 100)
        log = folder.read("gorvant.log") or b""
        r["utf8_sessions"] = log.count(b"character set UTF-8")
    finally:
        folder.cleanup()


def idle_part(args, r, kind="pipe", key="idle"):
    """N doors at the answer prompt; kind "pipe" (the idle part) or
    "rlogin" (the server part: a door server's callers on sockets). The
    figures go into r[key]: CPU, wake-ups (voluntary context switches) and
    private memory (smaps_rollup) of the live doors over the window."""
    folder = DoorFolder()
    lock_log = os.path.join(folder.root, "locks.txt")
    out = r.setdefault(key, {}) if key != "idle" else r
    try:
        drv = Driver(lock_log, args.seed, pause_think=(0.05, 0.1))
        n = args.idle_doors
        calls = []
        started = 0

        def start_next():
            nonlocal started
            started += 1
            name = f"[B{started % 7}]Idle Caller {started}" if kind == "rlogin" else f"Idle Caller {started}"
            calls.append(Call(drv, folder, started, name, kind, [], stop_at_prompt=True))
            if started < n:
                drv.at(time.monotonic() + args.idle_stagger / n, start_next)

        t0 = time.monotonic()
        drv.at(t0, start_next)
        drv.run(t0 + args.idle_stagger + 60, lambda: started == n and all(c.at_prompt or c.exit_status is not None
                                                                       for c in calls))
        live = [c for c in calls if c.at_prompt and c.exit_status is None]
        out["idle_doors"] = len(live)
        out["idle_start_seconds"] = time.monotonic() - t0

        def sample():
            cpu = run = wakes = 0
            for c in live:
                try:
                    cpu += proc_cpu(c.proc.pid)
                    run += proc_run_ns(c.proc.pid)
                    wakes += proc_status(c.proc.pid, "voluntary_ctxt_switches")
                except OSError:
                    pass
            return cpu, run / 1e9, wakes

        drv.run(time.monotonic() + 2, lambda: False)
        busy0, total0 = cpu_busy()
        c0, s0, w0 = sample()
        m0 = time.monotonic()
        drv.run(m0 + args.idle_seconds, lambda: False)
        c1, s1, w1 = sample()
        secs = time.monotonic() - m0
        busy1, total1 = cpu_busy()
        out["idle_seconds"] = secs
        out["idle_cpu_pct"] = (c1 - c0) / secs * 100
        out["idle_run_pct"] = (s1 - s0) / secs * 100
        out["idle_wakes_per_s"] = (w1 - w0) / secs / max(len(live), 1)
        out["idle_still_live"] = sum(1 for c in live if c.exit_status is None)
        out["idle_silence_at_end"] = [round(time.monotonic() - c.started_at) for c in (live[0], live[-1])] if live else []
        out["idle_machine_busy_pct"] = (busy1 - busy0) / max(total1 - total0, 1) * 100
        out["idle_rss_kb"] = pct([proc_hwm(c.proc.pid) for c in live[:50]], 0.5) if live else 0
        out["idle_private_kb"] = pct([proc_private_kb(c.proc.pid) for c in live[:50]], 0.5) if live else 0
        drv.finish(30)
    finally:
        folder.cleanup()


def proc_private_kb(pid):
    """The door's own memory: private clean and dirty pages (smaps_rollup)."""
    total = 0
    try:
        for line in open(f"/proc/{pid}/smaps_rollup"):
            if line.startswith(("Private_Clean:", "Private_Dirty:")):
                total += int(line.split()[1])
    except OSError:
        return 0
    return total


def proc_hwm(pid):
    try:
        return proc_status(pid, "VmHWM")
    except OSError:
        return 0


# ---------------------------------------------------------------------------
# RESULTS.md


def fmt(s):
    return f"{s['p50']:.2f} / {s['p99']:.2f} / {s['max']:.2f}"


def med(runs, get):
    vals = [get(x) for x in runs]
    vals = [v for v in vals if v is not None and not (isinstance(v, float) and math.isnan(v))]
    return statistics.median(vals) if vals else float("nan")


def write_results(runs, args):
    others = [x for x in runs if "crowd" in x and x.get("label", "") != args.label]
    play = [x for x in runs if "crowd" in x and x.get("label", "") == args.label]
    idle = [x for x in runs if "idle_cpu_pct" in x and x.get("label", "") == args.label]
    server = [x for x in runs if "server" in x and x.get("label", "") == args.label]
    L = [SECTION, "",
         "Made by `bash bench/run.sh load` (all three parts; `load play`, `load idle` or `load server` for one; "
         "play takes about 8 minutes and at most 20, idle and server about 3 each and at most 4). Every row is one "
         "run; the last rows are the medians over the runs. Latencies in ms as p50 / p99 / max. Machine busy: the share of both cores "
         "in use during the part by /proc/stat, everything counted (the doors, this driver and "
         "the other work on the machine).", ""]
    if play:
        L += ["| run | callers (pipe/pty/telnet) | key to verdict, door alone | key to verdict, all at once "
              "| after 50-56 s silence, at once (n) | verdicts over 100 ms | end-of-game lock turn: held "
              "| waited for the lock | last ENTER to top-ten offer | CPU per caller (ms, p50/max) "
              "| peak RSS per door (MB, p50/max) | finished / in ledger / hung up | machine busy, of which doors |",
              "|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
        for x in others + play:
            k = x["kinds"]
            fin = x["finished"]
            L.append(f"| {x['when']}{' ' + x['label'] if x.get('label') else ''} | {x['callers']} ({k['pipe']}/{k['pty']}/{k['telnet']}) | {fmt(x['alone'])} "
                     f"| {fmt(x['crowd'])} | {fmt(x['crowd_window'])} ({x['crowd_window']['n']}) "
                     f"| {x['crowd_over_100']} of {x['crowd']['n']} | {fmt(x['commit_hold'])} | {fmt(x['commit_wait'])} "
                     f"| {fmt(x['end_wait'])} | {x['cpu_ms_per_caller']['p50']:.0f} / {x['cpu_ms_per_caller']['max']:.0f} "
                     f"| {x['rss_kb']['p50'] / 1024:.2f} / {x['rss_kb']['max'] / 1024:.2f} "
                     f"| {fin} / {fin - len(x['finished_missing_from_ledger'])} / {x['hung_up']} "
                     f"| {x['machine_busy_pct']:.0f}%, {x['doors_cpu_pct_of_machine']:.1f}% |")
        ratio = [x["crowd"]["p99"] / x["alone"]["p99"] for x in play]
        L += ["", f"Medians over {len(play)} run(s){' of ' + args.label if args.label else ''}: key to verdict p50 {med(play, lambda x: x['crowd']['p50']):.2f} ms "
              f"(alone {med(play, lambda x: x['alone']['p50']):.2f}), p99 {med(play, lambda x: x['crowd']['p99']):.2f} ms "
              f"(alone {med(play, lambda x: x['alone']['p99']):.2f}; ratio {statistics.median(ratio):.2f}x, goal 2x), "
              f"max {med(play, lambda x: x['crowd']['max']):.2f} ms (goal 100); after 50-56 s of silence max "
              f"{med(play, lambda x: x['crowd_window']['max']):.2f} ms; end-of-game lock held "
              f"p50 {med(play, lambda x: x['commit_hold']['p50']):.2f} ms, max {med(play, lambda x: x['commit_hold']['max']):.2f} ms; "
              f"CPU per caller {med(play, lambda x: x['cpu_ms_per_caller']['p50']):.0f} ms a game; "
              f"peak RSS {med(play, lambda x: x['rss_kb']['p50']) / 1024:.2f} MB a door; "
              f"finished games missing from the ledger: {sum(len(x['finished_missing_from_ledger']) for x in play)}."]
        extra = []
        for x in play:
            if x.get("unfinished_at_limit") or x.get("bad_exits") or x.get("pending_files_left") or x.get("turns_with_line_writes"):
                extra.append(f"{x['when']}: {x['unfinished_at_limit']} still playing at the time limit, "
                             f"{x['bad_exits']} nonzero exits, {x['pending_files_left']} pending files left, "
                             f"{x['turns_with_line_writes']} of {x['turns']} lock turns wrote to a line")
        if extra:
            L += ["", "Notes: " + "; ".join(extra) + "."]
    if idle:
        L += ["", "| run | idle doors at the answer prompt | CPU of all, % of one core (/proc stat; schedstat) "
              "| wake-ups per door and second | over | machine busy | peak RSS per door (MB) "
              "| private memory per door (MB) |", "|---|---|---|---|---|---|---|---|"]
        for x in idle:
            wakes = f"{x['idle_wakes_per_s']:.4f}" if "idle_wakes_per_s" in x else "-"
            private = f"{x['idle_private_kb'] / 1024:.2f}" if "idle_private_kb" in x else "-"
            L.append(f"| {x['when']} | {x['idle_doors']} | {x['idle_cpu_pct']:.2f}%; {x['idle_run_pct']:.2f}% "
                     f"| {wakes} | {x['idle_seconds']:.0f} s | {x['idle_machine_busy_pct']:.0f}% "
                     f"| {x['idle_rss_kb'] / 1024:.2f} | {private} |")
        L += ["", f"Median over {len(idle)} run(s): {med(idle, lambda x: x['idle_run_pct']):.2f}% of one core "
              f"for {med(idle, lambda x: x['idle_doors']):.0f} idle doors (goal under 5%)."]
    if server:
        L += ["", "A door server's callers: N doors at the answer prompt, each on its own socket as a door "
              "server's socket entry hands it over (DOOR32.SYS, `/NOTELNET`, names `[TAG]name`). Wake-ups are "
              "the doors' voluntary context switches over the window, per door and second; private memory is "
              "Private_Clean + Private_Dirty of /proc/PID/smaps_rollup (median of 50 doors).", "",
              "| run | idle doors on sockets | wake-ups per door and second | CPU of all, % of one core "
              "(/proc stat; schedstat) | over | machine busy | private memory per door (MB) "
              "| peak RSS per door (MB) |", "|---|---|---|---|---|---|---|---|"]
        for x in server:
            y = x["server"]
            L.append(f"| {x['when']} | {y['idle_doors']} | {y['idle_wakes_per_s']:.4f} "
                     f"| {y['idle_cpu_pct']:.3f}%; {y['idle_run_pct']:.3f}% | {y['idle_seconds']:.0f} s "
                     f"| {y['idle_machine_busy_pct']:.0f}% | {y['idle_private_kb'] / 1024:.2f} "
                     f"| {y['idle_rss_kb'] / 1024:.2f} |")
        L += ["", f"Medians over {len(server)} run(s): {med(server, lambda x: x['server']['idle_wakes_per_s']):.4f} "
              f"wake-ups per door and second (goal at most one a minute, 0.0167); "
              f"{med(server, lambda x: x['server']['idle_run_pct']):.3f}% of one core for "
              f"{med(server, lambda x: x['server']['idle_doors']):.0f} idle doors (goal under 0.2%); "
              f"{med(server, lambda x: x['server']['idle_private_kb']) / 1024:.2f} MB private memory a door "
              f"(goal under 1 MB)."]
    L.append("")
    section = "\n".join(L)
    write_section(os.path.join(HERE, "RESULTS.md"), SECTION, section)
    print(section)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("parts", nargs="*", choices=["play", "idle", "server", []], default=[])
    ap.add_argument("--callers", type=int, default=100)
    ap.add_argument("--idle-doors", type=int, default=1000)
    ap.add_argument("--idle-seconds", type=float, default=60)
    ap.add_argument("--idle-stagger", type=float, default=60, help="seconds over which the idle doors start")
    ap.add_argument("--think-scale", type=float, default=1.0)
    ap.add_argument("--budget", type=float, default=300, help="most seconds of thinking in one game")
    ap.add_argument("--stagger", type=float, default=20, help="seconds over which the callers start")
    ap.add_argument("--play-limit", type=float, default=480)
    ap.add_argument("--hangups", type=float, default=0.1)
    ap.add_argument("--telnet", type=float, default=0.2)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--fresh", action="store_true")
    ap.add_argument("--label", default="", help="a name for the door measured (medians are per label)")
    args = ap.parse_args()
    if args.seed is None:
        args.seed = int(time.time())
    parts = args.parts or ["play", "idle", "server"]
    import resource
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    r = {"when": time.strftime("%Y-%m-%d %H:%M"), "label": args.label, "callers": args.callers, "think_scale": args.think_scale,
         "door": GORVANT, "load_before": open("/proc/loadavg").read().split()[:3]}
    if "play" in parts:
        print(f"== many callers: one door alone, then {args.callers} at once", flush=True)
        play_part(args, r)
    if "idle" in parts:
        print(f"== many callers: {args.idle_doors} idle doors", flush=True)
        idle_part(args, r)
    if "server" in parts:
        print(f"== many callers: {args.idle_doors} idle doors of a door server (sockets, no telnet)", flush=True)
        idle_part(args, r, kind="rlogin", key="server")
    r["load_after"] = open("/proc/loadavg").read().split()[:3]
    os.makedirs(os.path.dirname(RUNS), exist_ok=True)
    if args.fresh and os.path.exists(RUNS):
        os.remove(RUNS)
    with open(RUNS, "a") as f:
        f.write(json.dumps(r) + "\n")
    runs = [json.loads(line) for line in open(RUNS)]
    print(json.dumps(r, indent=1), flush=True)
    write_results(runs, args)


if __name__ == "__main__":
    main()
