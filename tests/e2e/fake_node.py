"""A fake node for the monitor's tests: listens on a node socket as a door
would and answers as a hostile one might. Every message it receives is
appended to a log, one line each ("W", "Q", "h", "K 003f", ...).

    fake_node.py SOCKET LOG MODE [INFO]

MODE "info": a query is answered with INFO (tabs between the fields, Python
escapes allowed); MODE "shell": a watcher is told at once to run the sysop's
shell, and again after each key it sends. The socket may be bound elsewhere
and moved into place by the test (its listener's uid stays the binder's).
"""

import os
import socket
import struct
import sys


def message(kind, payload=b""):
    return kind + struct.pack("<H", len(payload)) + payload


def messages(buffer):
    out = []
    while len(buffer) >= 3:
        size = struct.unpack("<H", buffer[1:3])[0]
        if len(buffer) < 3 + size:
            break
        out.append((buffer[:1], buffer[3:3 + size]))
        buffer = buffer[3 + size:]
    return out, buffer


def main():
    path, log, mode = sys.argv[1], sys.argv[2], sys.argv[3]
    info = sys.argv[4].encode("latin-1").decode("unicode_escape").encode("latin-1") if len(sys.argv) > 4 else b""
    os.makedirs(os.path.dirname(path), 0o755, exist_ok=True)
    if os.path.lexists(path):
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    os.chmod(path, 0o777)
    server.listen(8)
    with open(log, "a") as f:
        f.write("listening\n")
    while True:
        conn, _ = server.accept()
        conn.settimeout(30)
        buffer = b""
        try:
            while True:
                chunk = conn.recv(4096)
                if not chunk:
                    break
                got, buffer = messages(buffer + chunk)
                for kind, payload in got:
                    with open(log, "a") as f:
                        f.write(kind.decode() + (" " + payload.hex() if payload else "") + "\n")
                    if kind == b"Q":
                        conn.sendall(message(b"I", info))
                    elif mode == "shell" and kind in (b"W", b"K"):
                        conn.sendall(message(b"H"))
        except OSError:
            pass
        conn.close()


if __name__ == "__main__":
    main()
