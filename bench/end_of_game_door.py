"""The end of a game as the door itself spends it: from reading "Q" to the
last byte of the top-ten offer, plus from reading "N" to exit_group, taken
from strace timestamps of read, write and exit_group alone (filtered in the
kernel, so the rest runs untraced), without the caller's terminal emulation
that bench.py's figure includes. Doors given on the command line take turns,
with the reference (one write, fsync, rename, fsync of the directory) after
each; prints medians.
    /usr/bin/python3 bench/end_of_game_door.py ROUNDS DOOR...
(run bench/run.sh once first: it builds build/fsync_ref)."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from harness import Caller, DoorFolder  # noqa: E402
from dropfixtures import door_sys  # noqa: E402

def ts(line):
    h, m, s = line.split()[1].split(":")
    return int(h) * 3600 + int(m) * 60 + float(s)

def one(binary, folder, node, out):
    d = folder.node_dir(node)
    cfg = folder.config(door_sys(d, name=f"Bench Caller {node}", node=node), node=node)
    c = Caller(folder, cfg, line="pipe", argv=["strace", "-f", "--seccomp-bpf", "-e", "trace=read,write,exit_group",
                                               "-tt", "-o", out, binary, cfg, "/FD"])
    try:
        c.play(stop=lambda cl: "Answer T/F/Q ?" in cl.row(20))
        c.send("Q")
        c.wait_for(lambda: "Would you like to see the Top Ten List?" in c.text(), what="offer")
        time.sleep(0.3)
        c.send("N")
        c.wait_exit(10)
    finally:
        c.close()
    lines = open(out).read().splitlines()
    q = next(i for i, l in enumerate(lines) if 'read(0, "Q"' in l)
    n = next(i for i in range(q, len(lines)) if 'read(0, "N"' in lines[i])
    last_write = max(i for i in range(q, n) if " write(1," in lines[i])
    e = next(i for i in range(n, len(lines)) if "exit_group" in lines[i])
    return ((ts(lines[last_write]) - ts(lines[q])) + (ts(lines[e]) - ts(lines[n]))) * 1000

bins = [os.path.abspath(b) for b in sys.argv[2:]]
rounds = int(sys.argv[1])
folder = DoorFolder()
traces = tempfile.mkdtemp(prefix="gorvant-end-")
res = {b: [] for b in bins}
refs = []
node = 0
for r in range(rounds):
    for b in bins:
        node += 1
        res[b].append(one(b, folder, node, os.path.join(traces, f"t{node}.trace")))
        ref = subprocess.run([os.path.join(HERE, "build", "fsync_ref"), folder.path, "2425", "5"],
                             capture_output=True, text=True)
        refs.append(float(ref.stdout.strip()) / 1000)
for b in bins:
    print(f"{b}: median {statistics.median(res[b]):.2f} ms  all {[round(x, 1) for x in res[b]]}")
print(f"reference write+fsync+rename+fsync dir: median {statistics.median(refs):.2f} ms")
folder.cleanup()
for name in os.listdir(traces):
    os.remove(os.path.join(traces, name))
os.rmdir(traces)
