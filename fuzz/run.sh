#!/usr/bin/env bash
# Builds the fuzzing entry points (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 60):
#   bash fuzz/run.sh [SECONDS] [TARGET...]
# Every kept regression input is run first. Any crash, leak, sanitizer report,
# time-out (1 s) or input slower than 100 ms fails the run; a crashing input
# is kept in fuzz/regressions/<target>/. Seed corpora: fuzz/corpus/<target>/.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
secs=${1:-60}
shift || true
jobs=${GORVANT_FUZZ_JOBS:-2}
build=$here/build
work=$here/work

if ! command -v clang++ >/dev/null; then
  echo "fuzzing needs clang and libclang-rt (bash scripts/deps.sh test)" >&2
  exit 1
fi
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null || exit 1
cmake --build "$build" -j2 >"$build/build.log" 2>&1 || { tail -40 "$build/build.log"; exit 1; }

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(screen_model key_decoder data_values startup monitor_messages league_packet telnet_filter utf8_decoder
           drop_door32_sys drop_bbsdev_drp
           drop_pcboard_sys drop_users_sys drop_pcboard_dat drop_user_record drop_door_sys
           drop_callinfo drop_dorinfo drop_sfdoors drop_userinfo drop_gtuser drop_tribbs)
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

one() {
  local t=$1 bin=$build/$1 log=$work/$1.log rc=0
  mkdir -p "$work/$t/corpus" "$here/regressions/$t" "$here/corpus/$t"
  : >"$log"
  # 1. every kept regression input, once
  if compgen -G "$here/regressions/$t/*" >/dev/null; then
    "$bin" -timeout=1 "$here"/regressions/"$t"/* >>"$log" 2>&1 || { echo "$t: a regression input fails again"; rc=1; }
  fi
  # 2. fuzz from the seeds
  # (its CPU time too: on a loaded machine the executions per CPU second
  # say more about an entry point than those per second of the clock)
  local TIMEFORMAT='%U %S'
  { time "$bin" -max_total_time="$secs" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$here/regressions/$t/" "$work/$t/corpus" "$here/corpus/$t" >>"$log" 2>&1 ; } 2>"$work/$t.cpu" \
    || { echo "$t: crash, leak, sanitizer report or time-out (input kept in fuzz/regressions/$t/)"; rc=1; }
  # 3. no input of the corpus may take over 100 ms
  local slow
  slow=$(find "$work/$t/corpus" "$here/corpus/$t" -type f -print0 | xargs -0 -r -n 500 "$bin" -timeout=1 2>&1 \
         | awk '/^Executed .* in [0-9]+ ms/ { ms=$(NF-1); if (ms > 100) print $2 " " ms " ms" }')
  # a busy machine can stall one run: a slow input counts only when it is
  # slow three times out of three
  local confirmed=""
  while read -r f _; do
    [ -n "$f" ] || continue
    local best=100000 ms
    for _ in 1 2 3; do
      ms=$("$bin" -timeout=1 "$f" 2>&1 | awk '/^Executed .* in [0-9]+ ms/ { print $(NF-1) }')
      [ -n "$ms" ] && [ "$ms" -lt "$best" ] && best=$ms
    done
    [ "$best" -gt 100 ] && confirmed+="$f $best ms"$'\n'
  done <<<"$slow"
  if [ -n "$confirmed" ]; then
    echo "$t: inputs slower than 100 ms:"; printf '%s' "$confirmed"
    while read -r f _; do [ -n "$f" ] && cp "$f" "$here/regressions/$t/slow-$(basename "$f")"; done <<<"$confirmed"
    rc=1
  fi
  local eps units per_cpu
  eps=$(awk '/stat::average_exec_per_sec/ {print $2}' "$log" | tail -1)
  units=$(awk '/stat::number_of_executed_units/ {print $2}' "$log" | tail -1)
  per_cpu=$(awk -v n="${units:-0}" '{ c = $1 + $2; if (c > 0 && n > 0) printf "%d", n / c }' "$work/$t.cpu" 2>/dev/null)
  echo "$t: ${eps:-?} executions a second, ${per_cpu:-?} per CPU second$([ "${eps:-0}" -lt 20000 ] 2>/dev/null && echo ' (below 20000)')"
  if grep -q "ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error:" "$log"; then
    [ $rc -eq 0 ] && echo "$t: sanitizer report"; rc=1
    grep -m5 "ERROR:\|runtime error:" "$log"
  fi
  return $rc
}

mkdir -p "$work"
failed=0
running=0
pids=()
names=()
for t in "${targets[@]}"; do
  one "$t" >"$work/$t.out" 2>&1 &
  pids+=($!); names+=("$t")
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=$((failed + 1))
    cat "$work/${names[0]}.out"; rm -f "$work/${names[0]}.out"
    pids=("${pids[@]:1}"); names=("${names[@]:1}")
    running=$((running - 1))
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed=$((failed + 1))
  cat "$work/${names[$i]}.out"; rm -f "$work/${names[$i]}.out"
done
echo "fuzzing: ${#targets[@]} targets, $failed failed"
[ $failed -eq 0 ]
