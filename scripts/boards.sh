#!/usr/bin/env bash
# Plays the door under real boards, as the board guides in docs/ tell a sysop
# to add it: Synchronet, ENiGMA 1/2 and WWIV, from the board kits in
# ../shared/boards beside the checkout (or $GORVANT_BOARDS).
#
# For each board with a kit: starts it on a loopback port (2300-2389), makes
# one door folder with --setup from a copy of the door built from this tree
# and installed into a temporary prefix, adds every entry of that board's
# guide, and through each entry plays a whole game as a scripted caller, then
# hangs up in the middle of a question and checks that the door ends at once
# and that the next caller, a few seconds later, gets the same node. Prints each entry's figures.
# Synchronet also runs as a door server: scripts/boards_server.sh plays the
# door through its RLogin server as client boards' callers ([TAG]name).
#
#   bash scripts/boards.sh              all boards with a kit
#   bash scripts/boards.sh wwiv enigma  only these
#
# Environment: GORVANT_BOARDS (the kits' folder), GORVANT_BUILD (the build
# folder to install from; default build, configured when missing),
# GORVANT_BOARDS_HANGUPS (hang-ups per entry, default 1), GORVANT_BOARDS_KEEP=1
# (keep the work folder), GORVANT_HANGUP_LIMIT (seconds a door may take to end
# after a hang-up, default 1), GORVANT_BOARDS_NODE_GRACE (seconds the board
# has to log the hung-up caller off before the next one calls, default 3).
# Exit status 0 when every entry played (or no
# kit is there), 1 on the first failure, with what failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kits=${GORVANT_BOARDS:-$root/../shared/boards}
hangups=${GORVANT_BOARDS_HANGUPS:-1}
limit=${GORVANT_HANGUP_LIMIT:-1}
grace=${GORVANT_BOARDS_NODE_GRACE:-3}
py=/usr/bin/python3

if [ ! -d "$kits" ]; then
    echo "boards.sh: no board kits in $kits: no board tried"
    exit 0
fi
kits=$(cd "$kits" && pwd)
boards=("$@")
[ ${#boards[@]} -gt 0 ] || boards=(synchronet enigma wwiv)
present=()
for b in "${boards[@]}"; do
    case $b in synchronet | enigma | wwiv) ;; *) echo "boards.sh: no board called $b" >&2; exit 1 ;; esac
    if [ -x "$kits/$b/board.sh" ]; then present+=("$b"); else echo "boards.sh: no $b kit in $kits: not tried"; fi
done
[ ${#present[@]} -gt 0 ] || exit 0

work=$(mktemp -d /tmp/gorvant-boards.XXXXXX)
started=()
finish() {
    local status=$?
    # A board still starting is let finish its start, so that it can be stopped.
    if [ -n "${enigma_job:-}" ]; then wait "$enigma_job" 2>/dev/null || true; fi
    for b in "${started[@]}"; do "$kits/$b/board.sh" stop "$work/$b" >/dev/null 2>&1 || true; done
    if [ $status -ne 0 ] || [ -n "${GORVANT_BOARDS_KEEP:-}" ]; then
        echo "boards.sh: the boards, door folders and logs are in $work"
    else
        rm -rf "$work"
    fi
}
trap finish EXIT
fail() {
    echo "boards.sh: FAILED: $*" >&2
    exit 1
}
t0=$SECONDS

# A free loopback port in 2300-2389.
used_ports=" "
free_port() {
    $py - "$used_ports" <<'EOF'
import socket, sys
taken = set(sys.argv[1].split())
for port in range(2300, 2390):
    if str(port) in taken:
        continue
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", port))
    except OSError:
        continue
    finally:
        s.close()
    print(port)
    sys.exit(0)
sys.exit("no free port in 2300-2389")
EOF
}
pick_port() {   # BOARD
    local port
    port=$(free_port) || fail "no free port for $1"
    used_ports+="$port "
    echo "$port" >"$work/$1.port"
    started+=("$1")
}
start_board() {   # BOARD
    "$kits/$1/board.sh" start "$work/$1" "$(cat "$work/$1.port")" >"$work/$1.start.log" 2>&1
}

# ENiGMA's first start installs its packages (minutes): under way while the rest is built.
enigma_job=
for b in "${present[@]}"; do
    if [ "$b" = enigma ]; then
        echo "== ENiGMA 1/2: starting (its first start runs npm install)"
        pick_port enigma
        start_board enigma &
        enigma_job=$!
    fi
done

echo "== building the door and installing it into $work/prefix"
build=${GORVANT_BUILD:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGORVANT_TESTS=OFF >/dev/null ||
        fail "cmake could not configure $build"
fi
cmake --build "$build" -j2 --target gorvant >"$work/build.log" 2>&1 || {
    tail -20 "$work/build.log"
    fail "the door did not build (see $work/build.log)"
}
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed (see $work/install.log)"
exe=$work/prefix/bin/gorvant
[ -x "$exe" ] || fail "no $exe after the install"

# --setup makes the door folder for every entry of a board and prints each
# entry; what a board is given below must be what --setup printed.
setup() {   # BOARD-KEY FOLDER (for the user the boards run as: this one)
    "$exe" --setup "$2" --bbs "$1" --nodes 4 --user "$(id -un)" >"$work/setup-$1.txt" 2>&1 ||
        fail "gorvant --setup $2 --bbs $1: $(cat "$work/setup-$1.txt")"
}
printed() {   # BOARD-KEY TEXT: --setup printed TEXT
    grep -qF -- "$2" "$work/setup-$1.txt" ||
        fail "--setup --bbs $1 does not print what the board is given: $2 (see $work/setup-$1.txt)"
}

figures=$work/figures.jsonl
: >"$figures"
users=0
# Every entry: hang-ups first, then a whole game whose node shows that the
# hung-up session's node was free again.
play_entry() {   # BOARD ENTRY-NAME FOLDER
    local b=$1 entry=$2 folder=$3 port out k node=
    port=$(cat "$work/$b.port")
    for ((k = 1; k <= hangups + 1; k++)); do
        local mode=hangup user password
        [ $k -le "$hangups" ] || mode=game
        users=$((users + 1))
        user="Caller$users"
        password=$(printf "gvp%04d" "$users")
        "$kits/$b/board.sh" add-user "$work/$b" "$user" "$password" >>"$work/$b.users.log" 2>&1 ||
            fail "$b: cannot add the caller $user (see $work/$b.users.log)"
        if ! out=$($py "$root/scripts/boards_play.py" "$b" "$kits/$b" "$port" "$user" "$password" \
            "$entry" "$folder" "$exe" "$mode" 2>"$work/play.err"); then
            cat "$work/play.err" >&2
            tail -5 "$folder/gorvant.log" >&2 2>/dev/null || true
            fail "$b, entry \"$entry\": the $mode run went wrong"
        fi
        echo "   $b / $entry / $mode: $out"
        echo "{\"board\": \"$b\", ${out#\{}" >>"$figures"
        if [ "$mode" = hangup ]; then
            sleep "$grace"
            $py -c 'import json,sys; d=json.loads(sys.argv[1]); sys.exit(0 if d["hangup_to_exit"] <= float(sys.argv[2]) else 1)' \
                "$out" "$limit" || fail "$b, entry \"$entry\": the door took more than $limit s to end after the hang-up"
            node=$($py -c 'import json,sys; print(json.loads(sys.argv[1])["node"])' "$out")
            # Synchronet keeps each node's state in ctrl/node.dab, 15 bytes a
            # node, the status first (0: waiting for a caller).
            if [ "$b" = synchronet ]; then
                $py -c 'import sys; d=open(sys.argv[1],"rb").read(); n=int(sys.argv[2]); sys.exit(d[(n-1)*15])' \
                    "$work/$b/ctrl/node.dab" "$node" || fail "$b, entry \"$entry\": node $node is still in use after the hang-up"
            fi
        elif [ -n "$node" ]; then
            # the board gives the next caller the lowest free node
            $py -c 'import json,sys; sys.exit(0 if json.loads(sys.argv[1])["node"] <= int(sys.argv[2]) else 1)' \
                "$out" "$node" || fail "$b, entry \"$entry\": node $node was still taken after the hang-up"
        fi
    done
}

run_synchronet() {
    local b=synchronet doors=$work/doors/sbbs
    echo "== Synchronet"
    pick_port $b
    start_board $b || fail "Synchronet did not start: $(tail -5 "$work/$b.start.log")"
    setup synchronet-socket "$doors"
    setup synchronet "$doors"
    grep -q Warning "$work/setup-synchronet.txt" && fail "--setup warns of Synchronet's 100 characters"
    local stdio="$exe NODE%#.CFG /FD /DROP=%f"
    local sock="$exe NODE%#.CFG /NOTELNET /DROP=%f"
    printed synchronet "Command Line                $stdio"
    printed synchronet "Command Line                $sock"
    printed synchronet-socket "Command Line                $sock"
    printed synchronet "Start-up Directory          $doors"
    "$kits/$b/board.sh" add-door "$work/$b" GORVANT "Gorvant Trivia" "$stdio" stdio door.sys "$doors" \
        >>"$work/$b.doors.log" 2>&1 || fail "Synchronet refused the stdio entry: $(cat "$work/$b.doors.log")"
    "$kits/$b/board.sh" add-door "$work/$b" GORVANTS "Gorvant Trivia (socket)" "$sock" socket door32.sys \
        "$doors" >>"$work/$b.doors.log" 2>&1 || fail "Synchronet refused the socket entry: $(cat "$work/$b.doors.log")"
    play_entry $b "Gorvant Trivia" "$doors"
    play_entry $b "Gorvant Trivia (socket)" "$doors"
    bash "$root/scripts/boards_server.sh" "$kits/$b" "$work/server" "$exe" || fail "Synchronet as a door server (RLogin)"
}

run_enigma() {
    local b=enigma doors=$work/doors/enigma
    echo "== ENiGMA 1/2"
    if ! wait "$enigma_job"; then
        tail -20 "$work/$b.start.log" >&2
        fail "ENiGMA 1/2 did not start (see $work/$b.start.log)"
    fi
    grep -E "npm install took|installed in" "$work/$b.start.log" | sed 's/^/   /' || true
    setup enigma "$doors"
    printed enigma "cmd: \"$exe\""
    printed enigma "cwd: \"$doors\""
    printed enigma "args: [ \"NODE{node}.CFG\", \"/FD\", \"/DROP={dropFilePath}\" ]"
    printed enigma "args: [ \"NODE{node}.CFG\", \"/NOTELNET\", \"/CONNECT={srvPort}\", \"/DROP={dropFilePath}\" ]"
    "$kits/$b/board.sh" add-door "$work/$b" GT "Gorvant Trivia" "$exe" \
        "NODE{node}.CFG /FD /DROP={dropFilePath}" stdio DOOR "$doors" \
        >>"$work/$b.doors.log" 2>&1 || fail "ENiGMA refused the stdio entry: $(cat "$work/$b.doors.log")"
    "$kits/$b/board.sh" add-door "$work/$b" GTS "Gorvant Trivia (socket)" "$exe" \
        "NODE{node}.CFG /NOTELNET /CONNECT={srvPort} /DROP={dropFilePath}" socket DOOR32 "$doors" \
        >>"$work/$b.doors.log" 2>&1 || fail "ENiGMA refused the socket entry: $(cat "$work/$b.doors.log")"
    play_entry $b GT "$doors"
    play_entry $b GTS "$doors"
}

run_wwiv() {
    local b=wwiv doors=$work/doors/wwiv
    echo "== WWIV"
    pick_port $b
    start_board $b || fail "WWIV did not start: $(tail -5 "$work/$b.start.log")"
    setup wwiv "$doors"
    local stdio="/usr/bin/env -C $doors $exe NODE%N.CFG /FD /DROP=%R"
    local sock="/usr/bin/env -C $doors $exe NODE%N.CFG /DROP=%E"
    printed wwiv "$stdio"
    printed wwiv "$sock"
    "$kits/$b/board.sh" add-door "$work/$b" "Gorvant Trivia" "$sock" socket >>"$work/$b.doors.log" 2>&1 ||
        fail "WWIV refused the socket chain: $(cat "$work/$b.doors.log")"
    "$kits/$b/board.sh" add-door "$work/$b" "Gorvant Trivia (STDIO)" "$stdio" stdio >>"$work/$b.doors.log" 2>&1 ||
        fail "WWIV refused the STDIO chain: $(cat "$work/$b.doors.log")"
    play_entry $b "Gorvant Trivia" "$doors"
    play_entry $b "Gorvant Trivia (STDIO)" "$doors"
}

for b in synchronet wwiv enigma; do
    case " ${present[*]} " in *" $b "*) "run_$b" ;; esac
done

echo "== figures: medians in seconds (key-to-title from the caller's key that opens the entry,"
echo "   door-start-to-title from the door's process appearing, to the title's prompt on the caller's screen)"
$py - "$figures" <<'EOF'
import json, statistics, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
entries = []
for r in rows:
    k = (r["board"], r["entry"])
    if k not in entries:
        entries.append(k)
for k in entries:
    mine = [r for r in rows if (r["board"], r["entry"]) == k]
    title = [r["start_to_title"] for r in mine]
    own = [r["door_start_to_title"] for r in mine if "door_start_to_title" in r]
    hang = [r["hangup_to_exit"] for r in mine if "hangup_to_exit" in r]
    game = [r["game"] for r in mine if "game" in r]
    print("   %-10s %-24s game %5.1f  key-to-title %.2f  door-start-to-title %.2f (%d)  hang-up-to-exit %.3f (%d)"
          % (k[0], k[1], statistics.median(game) if game else float("nan"), statistics.median(title),
             statistics.median(own) if own else float("nan"), len(title),
             statistics.median(hang) if hang else float("nan"), len(hang)))
EOF
echo "== boards.sh: every entry played ($((SECONDS - t0)) s)"
