# Sourced by boards.sh and boards_server.sh (which define py, root, as_user
# and fail): every --check line that --setup printed, run as the boards' user
# before the first call, must exit 0 and name no problem.
check_printed() {   # SETUP-OUTPUT LABEL
    local line out lines
    mapfile -t lines < <($py "$root/scripts/boards_paste.py" checks "$1")
    [ ${#lines[@]} -gt 0 ] || fail "--setup --bbs $2 printed no --check line"
    for line in "${lines[@]}"; do
        if ! out=$(as_user bash -c "$line" 2>&1) || grep -q "^Problems:" <<<"$out"; then
            echo "$out" >&2
            fail "--check is not clean for --bbs $2: $line"
        fi
        echo "   clean: ${line#*&& }"
    done
}
