#!/usr/bin/env bash
# The door as a door server's door, proven on the Synchronet kit: starts the
# kit's board with its RLogin server (--rlogin), makes the door folder with
# `gorvant --setup DIR --bbs door-server`, runs its --check line, pastes the
# entry as --setup printed it (scripts/boards_paste.py), and plays through RLogin as client boards call (scripts/boards_rlogin.py:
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
. "$root/scripts/boards_check.sh"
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
if [ -n "$user" ]; then
    "$exe" --setup "$doors" --bbs door-server --nodes 4 --user "$user" >"$work/setup-door-server.txt" 2>&1
else
    "$exe" --setup "$doors" --bbs door-server --nodes 4 >"$work/setup-door-server.txt" 2>&1
fi || fail "gorvant --setup --bbs door-server: $(cat "$work/setup-door-server.txt")"
grep -q Warning "$work/setup-door-server.txt" && fail "--setup warns of Synchronet's 100 characters"
# every --check line --setup printed is clean before the first call
check_printed "$work/setup-door-server.txt" door-server
# the entry as --setup printed it, pasted as it stands into the board's
# ctrl/xtrn.ini while the board is stopped; it reads it as it starts again
as_user "$kit/board.sh" stop "$board" >>"$work/server-start.log" 2>&1
$py "$root/scripts/boards_paste.py" synchronet "$work/setup-door-server.txt" "$board" >"$work/server-entry.log" ||
    fail "the door-server entry cannot be pasted (see $work/setup-door-server.txt)"
code=$(sed -n 's/^  Internal Code  *//p' "$work/setup-door-server.txt")
[ -n "$code" ] || fail "--setup --bbs door-server printed no internal code"
# (the kit copies its RLogin log-on module into mods/ at every start, read-only)
as_user rm -f "$board/mods/rlogin_newuser.js"
as_user "$kit/board.sh" start "$board" "$port" --rlogin "$rport" >>"$work/server-start.log" 2>&1 ||
    fail "the kit's board did not start again with RLogin: $(tail -5 "$work/server-start.log")"
echo "   door server: entry $code ($(cat "$work/server-entry.log")), RLogin 127.0.0.1:$rport"
out=$($py "$root/scripts/boards_rlogin.py" play "$kit" "$rport" "$code" "$doors" "$exe") ||
    { tail -5 "$doors/gorvant.log" >&2 2>/dev/null || true; fail "the RLogin plays went wrong"; }
echo "   door server / RLogin: $out ($((SECONDS - t)) s)"
