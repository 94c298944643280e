"""Benchmarks of the built door against references measured in the same run.
Writes its own section of bench/RESULTS.md (the top one). Run through bench/run.sh."""

import os
import platform
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import Caller, DoorFolder, GORVANT, crlf, tcp_pair  # noqa: E402
from dropfixtures import door_sys  # noqa: E402
from test_boards import NEGOTIATION, door32_lines  # noqa: E402
from results import write_section  # noqa: E402

IDLE_SECONDS = float(os.environ.get("GORVANT_BENCH_IDLE_SECONDS", "60"))
IDLE_DOORS = int(os.environ.get("GORVANT_BENCH_DOORS", "50"))
KEYS = int(os.environ.get("GORVANT_BENCH_KEYS", "400"))
ECHO_REF = os.path.join(HERE, "build", "echo_ref")
FSYNC_REF = os.path.join(HERE, "build", "fsync_ref")
TICK = os.sysconf("SC_CLK_TCK")
SECTION = "# Benchmark results"


def proc_cpu(pid):
    f = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(f[11]) + int(f[12])) / TICK  # utime, stime


def proc_run_ns(pid):
    """Time on a CPU in nanoseconds (scheduler statistics, exact)."""
    return int(open(f"/proc/{pid}/schedstat").read().split()[0])


def proc_status(pid, key):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return 0


def at_answer_prompt(folder, node, line="pty"):
    d = folder.node_dir(node)
    path = door_sys(d, name=f"Bench Caller {node}", node=node)
    cfg = folder.config(path, node=node)
    c = Caller(folder, cfg, line=line, when=None)
    c.play(stop=lambda cl: "Answer T/F/Q ?" in cl.row(20))
    return c


def socket_at_answer_prompt(folder, node):
    """A DOOR32.SYS session with the caller on an inherited TCP socket that
    speaks raw telnet from a UTF-8 terminal: telnet filter, UTF-8 decoder and
    encoder all at work. Standard input is /dev/null."""
    d = folder.node_dir(node)
    door_end, caller_end = tcp_pair()
    fd = door_end.detach()
    path = os.path.join(d, "DOOR32.SYS")
    with open(path, "wb") as f:
        name = f"Bench Caller {node}"
        f.write(crlf(door32_lines("2", fd, node=node, name=name, real=name)))
    cfg = folder.config(path, node=node)
    c = Caller(folder, cfg, args=[], line="socket", when=None, door_fd=fd, caller_sock=caller_end,
               telnet=True, encoding="utf-8", hello=NEGOTIATION)
    c.play(stop=lambda cl: "Answer T/F/Q ?" in cl.row(20))
    return c


def echo_on_socket(folder):
    door_end, caller_end = tcp_pair()
    fd = door_end.detach()
    return Caller(folder, "", line="socket", when=None, door_fd=fd, caller_sock=caller_end,
                  stdio_is_socket=True, argv=[ECHO_REF])


def idle_figures(pid, seconds):
    cpu0, vcs0, t0 = proc_cpu(pid), proc_status(pid, "voluntary_ctxt_switches"), time.monotonic()
    per_second = []
    while time.monotonic() - t0 < seconds:
        n0 = proc_run_ns(pid)
        time.sleep(1)
        per_second.append((proc_run_ns(pid) - n0) / 1e6)
    cpu1, vcs1, t1 = proc_cpu(pid), proc_status(pid, "voluntary_ctxt_switches"), time.monotonic()
    secs = t1 - t0
    return ((cpu1 - cpu0) / secs * 100, sum(per_second) / 1000 / secs * 100,
            statistics.median(per_second), max(per_second), (vcs1 - vcs0) / secs)


def bench_idle(results):
    folder = DoorFolder()
    try:
        c = at_answer_prompt(folder, 1)
        (results["idle_one_cpu_pct"], results["idle_one_run_pct"], results["idle_one_median_ms"],
         results["idle_one_max_ms"], results["idle_one_vcs_per_s"]) = idle_figures(c.proc.pid, IDLE_SECONDS)
        c.close()

        c = socket_at_answer_prompt(folder, 1)
        (results["idle_sock_cpu_pct"], results["idle_sock_run_pct"], results["idle_sock_median_ms"],
         results["idle_sock_max_ms"], results["idle_sock_vcs_per_s"]) = idle_figures(c.proc.pid, IDLE_SECONDS)
        c.close()

        callers = [None] * IDLE_DOORS
        errors = []

        def start(i):
            try:
                callers[i] = at_answer_prompt(folder, i + 2)
            except Exception as e:  # noqa: BLE001
                errors.append(e)

        threads = [threading.Thread(target=start, args=(i,)) for i in range(IDLE_DOORS)]
        for t in threads:
            t.start()
            time.sleep(0.05)
        for t in threads:
            t.join(300)
        live = [c for c in callers if c is not None and not c.exited]
        results["idle_many_doors"] = len(live)
        time.sleep(2)
        cpu0 = sum(proc_cpu(c.proc.pid) for c in live)
        run0 = sum(proc_run_ns(c.proc.pid) for c in live)
        t0 = time.monotonic()
        time.sleep(IDLE_SECONDS)
        cpu1 = sum(proc_cpu(c.proc.pid) for c in live)
        run1 = sum(proc_run_ns(c.proc.pid) for c in live)
        secs = time.monotonic() - t0
        results["idle_many_cpu_pct"] = (cpu1 - cpu0) / secs * 100
        results["idle_many_run_pct"] = (run1 - run0) / 1e9 / secs * 100
        for c in callers:
            if c:
                c.close()
        if errors:
            results["idle_many_errors"] = str(errors[0])[:200]
    finally:
        folder.cleanup()


def key_latencies(c, key, n):
    out = []
    for i in range(n):
        time.sleep(0.005 + (i * 7919 % 21) / 1000.0)  # 5 to 25 ms between keys
        with c.lock:
            seen = len(c.arrivals)
        t0 = time.monotonic()
        c.send(key)
        end = t0 + 2
        while time.monotonic() < end:
            with c.lock:
                if len(c.arrivals) > seen:
                    out.append((c.arrivals[seen][0] - t0) * 1000)
                    break
            time.sleep(0.0002)
        else:
            out.append(2000.0)
        # let the rest of the answer arrive before the next key
        time.sleep(0.002)
    return out


def summary(ms):
    s = sorted(ms)
    return {"median": statistics.median(s), "p99": s[int(len(s) * 0.99) - 1], "max": s[-1]}


def bench_latency(results):
    for line in ("pipe", "pty"):
        folder = DoorFolder()
        try:
            c = at_answer_prompt(folder, 1, line=line)
            # a key other than T, F or Q: the prompt is put again
            results[f"lat_door_{line}"] = summary(key_latencies(c, "x", KEYS))
            results["rss_kb"] = proc_status(c.proc.pid, "VmHWM")
            c.close()
            ref = Caller(folder, "", line=line, when=None, argv=[ECHO_REF])
            time.sleep(0.2)
            results[f"lat_ref_{line}"] = summary(key_latencies(ref, "x", KEYS))
            ref.close()
        finally:
            folder.cleanup()
    folder = DoorFolder()
    try:
        c = socket_at_answer_prompt(folder, 1)
        results["lat_door_socket"] = summary(key_latencies(c, "x", KEYS))
        c.close()
        ref = echo_on_socket(folder)
        time.sleep(0.2)
        results["lat_ref_socket"] = summary(key_latencies(ref, "x", KEYS))
        ref.close()
    finally:
        folder.cleanup()


def bench_startup(results, runs=20):
    folder = DoorFolder()
    try:
        path = door_sys(folder.node_dir(1))
        cfg = folder.config(path)
        door_t, true_t = [], []
        for _ in range(runs):
            t0 = time.monotonic()
            p = subprocess.Popen([GORVANT, cfg, "/FD"], cwd=folder.path, stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            p.stdout.read(1)
            door_t.append((time.monotonic() - t0) * 1000)
            p.kill()
            p.wait()
            t0 = time.monotonic()
            subprocess.run(["/bin/true"])
            true_t.append((time.monotonic() - t0) * 1000)
        results["start_door_ms"] = statistics.median(door_t)
        results["start_true_ms"] = statistics.median(true_t)
    finally:
        folder.cleanup()


def one_end_of_game(folder, node):
    c = at_answer_prompt(folder, node, line="pipe")
    try:
        # From here the bytes are timed as they arrive and not drawn: drawing
        # the final screen would hold up the reading of the offer.
        time.sleep(0.3)
        c.emulating = False
        with c.lock:
            start = len(c.raw)
        mark = b"Top Ten List?"
        t0 = time.monotonic()
        c.send("Q")
        c.wait_for(lambda: mark in c.raw_bytes()[start:], what="top-ten offer")
        time.sleep(0.3)
        with c.lock:
            end = bytes(c.raw).find(mark, start) + len(mark)
            # when the offer's last byte arrived, not when it was noticed
            t1 = next(t for t, n in c.arrivals if n >= end)
        t2 = time.monotonic()
        c.send("N")
        c.wait_exit(10)
        return ((t1 - t0) + (c.ended_at - t2)) * 1000
    finally:
        c.close()


def bench_end_of_game(results, rounds=5):
    # door and reference alternate, so that both meet the same disk weather
    folder = DoorFolder()
    try:
        door_ms, ref_ms = [], []
        for i in range(rounds):
            door_ms.append(one_end_of_game(folder, i + 1))
            total = 0
            for name in ("money.dat", "Nextques.dat", "Nextnew.dat", "Gorvant.BUL", "Gorvant.BLT", "GorvantG.BLT"):
                total += len(folder.read(name) or b"")
            total += len(open(os.path.join(folder.node_dir(i + 1), "door.sys"), "rb").read())
            ref = subprocess.run([FSYNC_REF, folder.path, str(total), "5"], capture_output=True, text=True)
            ref_ms.append(float(ref.stdout.strip()) / 1000)
        results["end_door_ms"] = statistics.median(door_ms)
        results["end_ref_ms"] = statistics.median(ref_ms)
        results["end_bytes"] = total
    finally:
        folder.cleanup()


def machine():
    cpu = "?"
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
    load = open("/proc/loadavg").read().split()[:3]
    return f"nproc {os.cpu_count()}, {cpu}, kernel {platform.release()}, load average {' '.join(load)}"


def verdict(ok):
    return "pass" if ok else "FAIL"


def main():
    r = {}
    steps = [("start-up", bench_startup), ("latency", bench_latency),
             ("end of game", bench_end_of_game), ("idle", bench_idle)]
    only = sys.argv[1:]
    for name, fn in steps:
        if only and name.split()[0] not in only:
            continue
        print(f"== {name}", flush=True)
        try:
            fn(r)
        except Exception as e:  # noqa: BLE001
            r[f"error_{name}"] = f"{type(e).__name__}: {str(e)[:300]}"
            print(r[f"error_{name}"], flush=True)
    lines = [SECTION, "",
             f"Made by `bash bench/run.sh` on {time.strftime('%Y-%m-%d %H:%M')} ; machine: {machine()}.",
             f"Door: `{GORVANT}`. Timings are ratios against references measured in the same run.", "",
             "| benchmark | measured | reference | limit | result |", "|---|---|---|---|---|"]
    if "idle_one_cpu_pct" in r:
        lines.append(f"| idle, one door at the answer prompt ({IDLE_SECONDS:.0f} s) | "
                     f"{r['idle_one_cpu_pct']:.3f}% of a core by /proc stat (schedstat {r['idle_one_run_pct']:.3f}%; a second's CPU median "
                     f"{r['idle_one_median_ms']:.2f} ms, max {r['idle_one_max_ms']:.1f} ms), "
                     f"{r['idle_one_vcs_per_s']:.2f} voluntary switches/s | - | "
                     f"0.1%, 2/s | {verdict(r['idle_one_cpu_pct'] <= 0.1 and r['idle_one_vcs_per_s'] <= 2)} |")
    if "idle_sock_cpu_pct" in r:
        lines.append(f"| idle, one door on a telnet socket, UTF-8 caller, stdin /dev/null ({IDLE_SECONDS:.0f} s) | "
                     f"{r['idle_sock_cpu_pct']:.3f}% of a core by /proc stat (schedstat {r['idle_sock_run_pct']:.3f}%; a second's CPU median "
                     f"{r['idle_sock_median_ms']:.2f} ms, max {r['idle_sock_max_ms']:.1f} ms), "
                     f"{r['idle_sock_vcs_per_s']:.2f} voluntary switches/s | - | "
                     f"0.1%, 2/s | {verdict(r['idle_sock_cpu_pct'] <= 0.1 and r['idle_sock_vcs_per_s'] <= 2)} |")
    if "idle_many_cpu_pct" in r:
        lines.append(f"| idle, {r['idle_many_doors']} doors at once | {r['idle_many_cpu_pct']:.3f}% of a core in all (schedstat {r.get('idle_many_run_pct', 0):.3f}%) | - | "
                     f"1% ({IDLE_DOORS} doors) | {verdict(r['idle_many_cpu_pct'] <= 1 and r['idle_many_doors'] == IDLE_DOORS)} |")
    for line in ("pipe", "pty"):
        d, f = r.get(f"lat_door_{line}"), r.get(f"lat_ref_{line}")
        if d and f:
            ok = d["median"] <= 0.5 and d["p99"] <= 2 * f["p99"] and d["max"] <= 10
            lines.append(f"| key latency, {line}, {KEYS} keys (ms) | median {d['median']:.3f}, p99 {d['p99']:.3f}, max {d['max']:.3f} | "
                         f"echo: median {f['median']:.3f}, p99 {f['p99']:.3f}, max {f['max']:.3f} | "
                         f"median 0.5, p99 2x ref, max 10 | {verdict(ok)} |")
    # Loopback TCP is a slower transport than a pipe (see the echo
    # references): the door's own cost is judged against the stdio door
    # that boards run, the one on a pty.
    d, f = r.get("lat_door_socket"), r.get("lat_ref_socket")
    p, t = r.get("lat_door_pipe"), r.get("lat_door_pty")
    if d and f:
        ok = d["median"] <= 0.5 and d["p99"] <= 2 * f["p99"] and d["max"] <= 10
        near = ""
        if t:
            near += f", {d['median'] / t['median'] * 100 - 100:+.1f}% against the pty's median"
            ok = ok and d["median"] <= 1.1 * t["median"]
        if p:
            near += f", {d['median'] / p['median'] * 100 - 100:+.1f}% against the pipe's"
        lines.append(f"| key latency, telnet socket, UTF-8 caller, {KEYS} keys (ms) | median {d['median']:.3f}{near}, p99 {d['p99']:.3f}, max {d['max']:.3f} | "
                     f"echo on a socket: median {f['median']:.3f}, p99 {f['p99']:.3f}, max {f['max']:.3f} | "
                     f"median 0.5 and within 10% of the pty's, p99 2x ref, max 10 | {verdict(ok)} |")
    if "start_door_ms" in r:
        ratio = r["start_door_ms"] / r["start_true_ms"]
        lines.append(f"| start-up, exec to first byte (ms, median of 20) | {r['start_door_ms']:.2f} ({ratio:.1f}x) | "
                     f"/bin/true {r['start_true_ms']:.2f} | 10x | {verdict(ratio <= 10)} |")
    if "rss_kb" in r:
        lines.append(f"| peak resident memory, question bank loaded | {r['rss_kb'] / 1024:.2f} MB | - | 8 MB | {verdict(r['rss_kb'] <= 8192)} |")
    if "end_door_ms" in r:
        ratio = r["end_door_ms"] / r["end_ref_ms"]
        lines.append(f"| end of game, last keys to exit, {r['end_bytes']} bytes (ms, median of 5) | {r['end_door_ms']:.2f} ({ratio:.1f}x) | "
                     f"one write+fsync+rename+fsync dir {r['end_ref_ms']:.2f} | 5x | {verdict(ratio <= 5)} |")
    errs = [f"- {k}: {v}" for k, v in r.items() if k.startswith("error_") or k == "idle_many_errors"]
    if errs:
        lines += ["", "Errors:", *errs]
    if r.get("idle_one_max_ms", 0) > 10 * max(r.get("idle_one_median_ms", 0), 0.1):
        lines += ["", "The idle door's CPU comes in rare bursts (see the largest second against the median): "
                  "most seconds cost the median, a few cost far more. Whether those bursts are the door's "
                  "own work or time the loaded virtual machine charged to it is not settled by this run."]
    for line in ("pipe", "pty"):
        f = r.get(f"lat_ref_{line}")
        if f and f["max"] > 10:
            lines += ["", f"On the {line} the reference echo program itself has samples over 10 ms "
                      f"(max {f['max']:.1f} ms): the machine stalled both programs at times."]
    lines += ["", "The end of game is timed from the caller's \"Q\" to the top-ten offer (ledger, rotation "
              "counter and bulletins committed) plus from the answer \"N\" to the process's exit "
              "(the drop file written back), by the arrival of the bytes, without drawing them.", ""]
    out = "\n".join(lines)
    write_section(os.path.join(HERE, "RESULTS.md"), SECTION, out)
    print(out)


if __name__ == "__main__":
    main()
