"""Start to the complete title screen and hang-up to exit, per board entry
(DOOR.SYS on a pty with /DROP=, DOOR32.SYS on an inherited socket, on a
socket the door connects to, and WWIV's raw telnet socket with its seconds):
seven runs each, medians. Run from anywhere with the door built:
GORVANT_BIN=$PWD/build/gorvant /usr/bin/python3 bench/board_entries_timing.py"""
import os, sys, time, statistics, socket
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import DoorFolder, Caller, tcp_pair, crlf
from test_boards import door32_lines, NEGOTIATION
from dropfixtures import door_sys

def entry(f, kind):
    node = f.node_dir(1)
    for old in os.listdir(node): os.remove(os.path.join(node, old))
    if kind == "stdio-door.sys":
        drop = door_sys(node)
        return Caller(f, f.config("%PCBDIR%"), args=["/FD", "/DROP=" + drop])
    if kind == "socket-door32":
        a, b = tcp_pair(); fd = a.detach()
        p = os.path.join(node, "door32.sys"); open(p, "wb").write(crlf(door32_lines("2", fd)))
        return Caller(f, f.config("x"), args=["/NOTELNET", "/DROP=" + p], line="socket", door_fd=fd, caller_sock=b)
    if kind == "connect-door32":
        lst = socket.socket(); lst.bind(("127.0.0.1", 0)); lst.listen(1)
        p = os.path.join(node, "door32.sys"); open(p, "wb").write(crlf(door32_lines("2", -1)))
        return Caller(f, f.config("%PCBDIR%"), args=["/NOTELNET", "/CONNECT=%d" % lst.getsockname()[1]], env={"PCBDIR": p}, line="socket", listener=lst)
    if kind == "wwiv-telnet-door32":
        a, b = tcp_pair(); fd = a.detach()
        lines = door32_lines("0", fd); lines[3] = "WWIV 5.9.0"; lines[8] = "2880"
        p = os.path.join(node, "door32.sys"); open(p, "wb").write(crlf(lines))
        return Caller(f, f.config(p), args=[], line="socket", door_fd=fd, caller_sock=b, telnet=True, hello=NEGOTIATION)

res = {}
for kind in ["stdio-door.sys", "socket-door32", "connect-door32", "wwiv-telnet-door32"]:
    title, hang = [], []
    for i in range(7):
        f = DoorFolder()
        f.set_ledger([("Old Timer", 300, "12-11-2026")])
        c = entry(f, kind)
        try:
            c.wait_text("Version 1.5", timeout=20); c.wait_text("Press (ENTER) to Continue", timeout=20)
            title.append(time.monotonic() - c.started_at)
            c.wait_quiet(0.3)
            t0 = c.hang_up()
            c.wait_exit(10)
            hang.append(c.ended_at - t0)
        finally:
            c.close(); f.cleanup()
    print(f"{kind:20s} start->title median {statistics.median(title)*1000:6.1f} ms (min {min(title)*1000:.1f}, max {max(title)*1000:.1f}); hang-up->exit median {statistics.median(hang)*1000:6.1f} ms (max {max(hang)*1000:.1f})", flush=True)
