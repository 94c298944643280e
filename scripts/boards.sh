#!/usr/bin/env bash
# Plays the door under real boards, as the board guides in docs/ tell a sysop to
# add it: Synchronet, ENiGMA 1/2 and WWIV, from the board kits in ../shared/boards
# beside the checkout (or $GORVANT_BOARDS).
#
# For each board with a kit: starts it on a loopback port (2300-2389) as an
# ordinary user (GORVANT_BOARDS_USER, default bbs, made when missing; the
# boards start the doors as that user), makes the door folder with --setup
# from a copy of the door built from this tree and installed into a
# temporary prefix, pastes what --setup printed, as it stands, into the
# board's own configuration (scripts/boards_paste.py), runs every --check
# line --setup printed (each must be clean before the first call), and
# through each entry plays a whole game as a scripted caller, then hangs up
# in the middle of a question and checks that the door ends at once and that
# the next caller, a few seconds later, gets the same node. On each board
# the first entry's game has a sysop chat (`gorvant --monitor` on the node,
# F10, then Ctrl-] in the middle of the chat: the caller answers the next
# question), and after both entries the first game's caller opens the other
# entry and is told to come back tomorrow, with one record in the ledger.
# Synchronet also runs as a door server (scripts/boards_server.sh): its
# RLogin server, the entry of --setup --bbs door-server, and callers of
# client boards named [TAG]name.
# Prints each entry's figures and each board's time.
#
#   bash scripts/boards.sh              all boards with a kit
#   bash scripts/boards.sh wwiv enigma  only these
#
# Environment: GORVANT_BOARDS (the kits' folder), GORVANT_BUILD (the build
# folder to install from; default build, configured when missing),
# GORVANT_BOARDS_USER (the boards' user), GORVANT_BOARDS_HANGUPS (hang-ups
# per entry, default 1), GORVANT_BOARDS_KEEP=1 (keep the work folder),
# GORVANT_HANGUP_LIMIT (seconds a door may take to end after a hang-up,
# default 1), GORVANT_BOARDS_NODE_GRACE (seconds the board has to log the
# hung-up caller off before the next one calls, default 3),
# GORVANT_BOARDS_PLAYS (the plays besides the games and hang-ups, default
# "chat again"; empty: neither).
# Exit status 0 when every entry played (or no kit is there), 1 on the first
# failure, with what failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kits=${GORVANT_BOARDS:-$root/../shared/boards}
hangups=${GORVANT_BOARDS_HANGUPS:-1}
limit=${GORVANT_HANGUP_LIMIT:-1}
grace=${GORVANT_BOARDS_NODE_GRACE:-3}
plays=" ${GORVANT_BOARDS_PLAYS-chat again} "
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

# The boards' user: an ordinary one, as boards are run. As root it is made
# when missing and every board command runs as it, with its own home (npm
# keeps its cache there) and without root's runtime folder.
bbs_user=${GORVANT_BOARDS_USER:-bbs}
if [ "$(id -u)" = 0 ]; then
    if ! id "$bbs_user" >/dev/null 2>&1; then
        useradd --create-home --shell /bin/bash "$bbs_user" ||
            { echo "boards.sh: cannot make the user $bbs_user" >&2; exit 1; }
    fi
    bbs_home=$(getent passwd "$bbs_user" | cut -d: -f6)
    as_user() {
        runuser -u "$bbs_user" -- env -u XDG_RUNTIME_DIR HOME="$bbs_home" USER="$bbs_user" \
            LOGNAME="$bbs_user" "$@"
    }
else
    bbs_user=$(id -un)
    as_user() { env -u XDG_RUNTIME_DIR "$@"; }
fi
export GORVANT_BOARDS_USER=$bbs_user

work=$(mktemp -d /tmp/gorvant-boards.XXXXXX)
chmod 755 "$work"
started=()
finish() {
    local status=$?
    # A board still starting is let finish its start, so that it can be stopped.
    if [ -n "${enigma_job:-}" ]; then wait "$enigma_job" 2>/dev/null || true; fi
    for b in "${started[@]}"; do as_user "$kits/$b/board.sh" stop "$work/boards/$b" >/dev/null 2>&1 || true; done
    if [ $status -ne 0 ] || [ -n "${GORVANT_BOARDS_KEEP:-}" ]; then
        echo "boards.sh: the boards, door folders and logs are in $work"
    else
        rm -rf "$work"
    fi
}
trap finish EXIT
. "$root/scripts/boards_check.sh"
fail() {
    echo "boards.sh: FAILED: $*" >&2
    exit 1
}
t0=$SECONDS

# What the boards' user runs and reads must be where it can reach it,
# wherever this tree and the kits are (a clone in a folder only its owner
# may enter): the kits are copied, the door is installed under $work.
mkdir "$work/kits" "$work/boards" "$work/doors"
for b in "${present[@]}"; do cp -r "$kits/$b" "$work/kits/$b"; done
chmod -R a+rX "$work/kits"
chown "$bbs_user" "$work/boards" "$work/doors"
kits=$work/kits
# The Debian packages each kit installs when missing: its user may not.
if [ "$(id -u)" = 0 ]; then
    debs=()
    for b in "${present[@]}"; do
        read -r -a listed <<<"$($py -c 'import re, sys
text = open(sys.argv[1]).read()
m = re.search(r"^DEBS=\(([^)]*)\)", text, re.M) or re.search(r"^APT_PACKAGES=\"([^\"]*)\"", text, re.M)
print(" ".join(m.group(1).split()) if m else "")' "$kits/$b/board.sh")"
        for p in "${listed[@]}"; do
            dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || debs+=("$p")
        done
        if [ "$b" = enigma ] && ! command -v node >/dev/null; then debs+=(nodejs npm); fi
    done
    if [ ${#debs[@]} -gt 0 ]; then
        echo "== apt-get install ${debs[*]}"
        { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${debs[@]}"; } \
            >"$work/apt.log" 2>&1 || fail "apt-get install ${debs[*]} (see $work/apt.log)"
    fi
fi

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
    as_user "$kits/$1/board.sh" start "$work/boards/$1" "$(cat "$work/$1.port")" >>"$work/$1.start.log" 2>&1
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
chmod -R a+rX "$work/prefix"

# --setup makes the door folder for every entry of a board and prints each
# entry, as the guides say: run as root it hands the folder to the boards'
# user (--user) where the door knows how; otherwise that user makes it.
# What a board is given below is what --setup printed, pasted as it stands.
setup() {   # BOARD-KEY FOLDER
    local out=$work/setup-$1.txt
    if [ "$(id -u)" = 0 ] && "$exe" --help | grep -q -- "--user"; then
        "$exe" --setup "$2" --bbs "$1" --nodes 4 --user "$bbs_user" >"$out" 2>&1
    else
        as_user "$exe" --setup "$2" --bbs "$1" --nodes 4 >"$out" 2>&1
    fi || fail "gorvant --setup $2 --bbs $1: $(cat "$out")"
}
paste_entries() {   # BOARD BOARD-KEY: what --setup printed, into the board's configuration
    $py "$root/scripts/boards_paste.py" "$1" "$work/setup-$2.txt" "$work/boards/$1" >"$work/$1.entries" ||
        fail "$1: what --setup printed cannot be pasted (see $work/setup-$2.txt)"
    mapfile -t entries <"$work/$1.entries"
    echo "   pasted: ${entries[*]}"
}
check_entries() {   # BOARD-KEY
    check_printed "$work/setup-$1.txt" "$1"
}

figures=$work/figures.jsonl
: >"$figures"
users=0
new_caller() {   # BOARD: a caller of its own for each run (a game is once a day)
    users=$((users + 1))
    caller="Caller$users"
    password=$(printf "gvp%04d" "$users")
    as_user "$kits/$1/board.sh" add-user "$work/boards/$1" "$caller" "$password" >>"$work/$1.users.log" 2>&1 ||
        fail "$1: cannot add the caller $caller (see $work/$1.users.log)"
}
# One caller through one entry (boards_play.py's MODE); the figures kept in $played.
play() {   # BOARD ENTRY-NAME FOLDER MODE CALLER PASSWORD
    local b=$1 entry=$2 folder=$3 mode=$4 out
    if ! out=$($py "$root/scripts/boards_play.py" "$b" "$kits/$b" "$(cat "$work/$b.port")" "$5" "$6" \
        "$entry" "$folder" "$exe" "$mode" 2>"$work/play.err"); then
        cat "$work/play.err" >&2
        tail -5 "$folder/gorvant.log" >&2 2>/dev/null || true
        fail "$b, entry \"$entry\": the $mode run went wrong"
    fi
    echo "   $b / $entry / $mode: $out"
    echo "{\"board\": \"$b\", ${out#\{}" >>"$figures"
    played=$out
}
# Every entry: hang-ups first, then a whole game (GAME-MODE game, or chat for
# one with the sysop's chat) whose node shows that the hung-up session's node
# was free again. The game's caller is left in game_caller and game_password.
play_entry() {   # BOARD ENTRY-NAME FOLDER GAME-MODE
    local b=$1 entry=$2 folder=$3 k mode node=
    for ((k = 1; k <= hangups + 1; k++)); do
        mode=hangup
        [ $k -le "$hangups" ] || mode=$4
        new_caller "$b"
        play "$b" "$entry" "$folder" "$mode" "$caller" "$password"
        if [ "$mode" = hangup ]; then
            sleep "$grace"
            $py -c 'import json,sys; d=json.loads(sys.argv[1]); sys.exit(0 if d["hangup_to_exit"] <= float(sys.argv[2]) else 1)' \
                "$played" "$limit" || fail "$b, entry \"$entry\": the door took more than $limit s to end after the hang-up"
            node=$($py -c 'import json,sys; print(json.loads(sys.argv[1])["node"])' "$played")
            # Synchronet keeps each node's state in ctrl/node.dab, 15 bytes a
            # node, the status first (0: waiting for a caller).
            if [ "$b" = synchronet ]; then
                $py -c 'import sys; d=open(sys.argv[1],"rb").read(); n=int(sys.argv[2]); sys.exit(d[(n-1)*15])' \
                    "$work/boards/$b/ctrl/node.dab" "$node" || fail "$b, entry \"$entry\": node $node is still in use after the hang-up"
            fi
        else
            game_caller=$caller game_password=$password
            if [ -n "$node" ]; then
                # the board gives the next caller the lowest free node
                $py -c 'import json,sys; sys.exit(0 if json.loads(sys.argv[1])["node"] <= int(sys.argv[2]) else 1)' \
                    "$played" "$node" || fail "$b, entry \"$entry\": node $node was still taken after the hang-up"
            fi
        fi
    done
}
# A board's entries: the first one's game with the sysop's chat, then the
# others' games; then the first game's caller on the second entry, who is
# told to come back tomorrow and keeps one record in the ledger, whatever the
# case of the name each entry's drop file gives.
play_board() {   # BOARD FOLDER ENTRY...
    local b=$1 folder=$2 first_caller= first_password= k
    shift 2
    for ((k = 1; k <= $#; k++)); do
        if [ "$k" = 1 ] && [[ $plays == *" chat "* ]]; then
            play_entry "$b" "${!k}" "$folder" chat
        else
            play_entry "$b" "${!k}" "$folder" game
        fi
        if [ "$k" = 1 ]; then first_caller=$game_caller first_password=$game_password; fi
    done
    [ $# -ge 2 ] && [[ $plays == *" again "* ]] || return 0
    play "$b" "$2" "$folder" again "$first_caller" "$first_password"
    $py - "$folder" "$first_caller" <<'EOF' || fail "$b: $first_caller played on two entries and has not one record"
import csv, os, sys
folder, name = sys.argv[1:3]
ledger = next(os.path.join(folder, n) for n in os.listdir(folder) if n.lower() == "money.dat")
with open(ledger, newline="", encoding="cp437") as f:
    records = [r for r in csv.reader(f) if r and r[0].strip().lower() == name.lower()]
if len(records) != 1:
    sys.exit("%s: %d records for %s: %r" % (ledger, len(records), name, records))
EOF
}

board_times=()
run_synchronet() {
    local b=synchronet doors=$work/doors/sbbs t=$SECONDS
    echo "== Synchronet"
    pick_port $b
    start_board $b || fail "Synchronet did not start: $(tail -5 "$work/$b.start.log")"
    setup synchronet "$doors"
    grep -q Warning "$work/setup-synchronet.txt" && fail "--setup warns of Synchronet's 100 characters"
    check_entries synchronet
    # the entries go into ctrl/xtrn.ini while the board is stopped, as a sysop
    # without SCFG edits it; the board reads them as it starts again
    as_user "$kits/$b/board.sh" stop "$work/boards/$b" >>"$work/$b.start.log" 2>&1
    paste_entries $b synchronet
    start_board $b || fail "Synchronet did not start again: $(tail -5 "$work/$b.start.log")"
    play_board $b "$doors" "${entries[@]}"
    bash "$root/scripts/boards_server.sh" "$kits/$b" "$work/server" "$exe" || fail "Synchronet as a door server (RLogin)"
    board_times+=("synchronet $((SECONDS - t)) s")
}

run_enigma() {
    local b=enigma doors=$work/doors/enigma t=$SECONDS
    echo "== ENiGMA 1/2"
    if ! wait "$enigma_job"; then
        tail -20 "$work/$b.start.log" >&2
        fail "ENiGMA 1/2 did not start (see $work/$b.start.log)"
    fi
    enigma_job=
    grep -E "npm install took|installed in" "$work/$b.start.log" | sed 's/^/   /' || true
    setup enigma "$doors"
    check_entries enigma
    paste_entries $b enigma
    # ENiGMA keeps its doors menu until it starts again
    as_user "$kits/$b/board.sh" stop "$work/boards/$b" >>"$work/$b.start.log" 2>&1
    start_board $b || fail "ENiGMA 1/2 did not start with the pasted menus: $(tail -5 "$work/$b.start.log")"
    play_board $b "$doors" "${entries[@]}"
    board_times+=("enigma $((SECONDS - t)) s (with the wait for its first start)")
}

run_wwiv() {
    local b=wwiv doors=$work/doors/wwiv t=$SECONDS
    echo "== WWIV"
    pick_port $b
    start_board $b || fail "WWIV did not start: $(tail -5 "$work/$b.start.log")"
    setup wwiv "$doors"
    check_entries wwiv
    paste_entries $b wwiv
    play_board $b "$doors" "${entries[@]}"
    board_times+=("wwiv $((SECONDS - t)) s")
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
    game = [r["game"] for r in mine if "game" in r and "refused" not in r]
    chat = [r["chat"] for r in mine if "chat" in r]
    print("   %-10s %-24s game %5.1f  key-to-title %.2f  door-start-to-title %.2f (%d)  hang-up-to-exit %.3f (%d)%s"
          % (k[0], k[1], statistics.median(game) if game else float("nan"), statistics.median(title),
             statistics.median(own) if own else float("nan"), len(title),
             statistics.median(hang) if hang else float("nan"), len(hang),
             "  detach-to-question %.2f" % chat[0] if chat else ""))
EOF
echo "== time per board: ${board_times[*]}"
echo "== boards.sh: every entry played ($((SECONDS - t0)) s)"
