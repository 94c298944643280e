#!/usr/bin/env bash
# The door as a door server's door, proven on the Synchronet kit: starts the
# kit's board with its RLogin server (--rlogin), makes the door folder with
# `gorvant --setup DIR --bbs door-server`, adds the entry as --setup printed
# it, and plays through RLogin as client boards call (scripts/boards_rlogin.py:
# [AAA]Jane and [BBB]Jane each a whole game, [aaa]JANE refused, a hang-up in
# the middle of a question, the board's own top ten offered).
#
#   bash scripts/boards_server.sh KIT WORK EXE
#
# KIT: the Synchronet kit (its board.sh); WORK: a folder for the board, the
# door folder and the logs (made when missing); EXE: the installed door. As
# root the board runs as GORVANT_BOARDS_USER (an existing user; root when
# unset), as boards are run. Exit status 0 when every play went as it should.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kit=$1 work=$2 exe=$3
py=/usr/bin/python3
mkdir -p "$work"
user=
if [ "$(id -u)" = 0 ]; then
    user=${GORVANT_BOARDS_USER:-root}
    if [ "$user" != root ]; then
        home=$(getent passwd "$user" | cut -d: -f6)
        as_user() { runuser -u "$user" -- env -u XDG_RUNTIME_DIR HOME="$home" USER="$user" LOGNAME="$user" "$@"; }
        chown "$user" "$work"
    else
        as_user() { "$@"; }
    fi
else
    as_user() { env -u XDG_RUNTIME_DIR "$@"; }
fi
fail() {
    echo "boards_server.sh: FAILED: $*" >&2
    exit 1
}
board=$work/server-board doors=$work/server-doors
ports=$($py - <<'EOF'
import socket
found = []
for port in range(2390, 2400):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", port))
        found.append(port)
    except OSError:
        pass
    finally:
        s.close()
    if len(found) == 2:
        break
print(*found)
EOF
)
read -r port rport <<<"$ports"
[ -n "${rport:-}" ] || fail "no two free ports in 2390-2399"
trap 'as_user "$kit/board.sh" stop "$board" >/dev/null 2>&1 || true' EXIT
t=$SECONDS
as_user "$kit/board.sh" start "$board" "$port" --rlogin "$rport" >"$work/server-start.log" 2>&1 ||
    fail "the kit's board did not start with RLogin: $(tail -5 "$work/server-start.log")"
# as root --setup hands the folder to the user the board runs its doors as
as_user "$exe" --setup "$doors" --bbs door-server --nodes 4 ${user:+--user "$user"} >"$work/setup-door-server.txt" 2>&1 ||
    fail "gorvant --setup --bbs door-server: $(cat "$work/setup-door-server.txt")"
grep -q Warning "$work/setup-door-server.txt" && fail "--setup warns of Synchronet's 100 characters"
# the entry as --setup printed it, field by field, into the kit's board.sh add-door
mapfile -t entry < <($py "$root/scripts/boards_rlogin.py" paste "$work/setup-door-server.txt") ||
    fail "the door-server entry cannot be read from $work/setup-door-server.txt"
as_user "$kit/board.sh" add-door "$board" "${entry[@]}" >"$work/server-entry.log" 2>&1 ||
    fail "board.sh add-door: $(cat "$work/server-entry.log")"
echo "   door server: entry ${entry[0]} (${entry[3]}, ${entry[4]}), RLogin 127.0.0.1:$rport"
# the board re-reads its configuration (a door added less than about 3 s
# before is unknown to a call)
sleep 4
out=$($py "$root/scripts/boards_rlogin.py" play "$kit" "$rport" "${entry[0]}" "$doors" "$exe") ||
    { tail -5 "$doors/gorvant.log" >&2 2>/dev/null || true; fail "the RLogin plays went wrong"; }
echo "   door server / RLogin: $out ($((SECONDS - t)) s)"
