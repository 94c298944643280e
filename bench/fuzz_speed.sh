#!/usr/bin/env bash
# Executions a second of fuzzing entry points, one at a time, run as
# fuzz/run.sh runs them (from the seed corpus into a fresh scratch corpus),
# by the clock and per CPU second (the figure a loaded machine moves least):
#   bash bench/fuzz_speed.sh BINDIR SECONDS TARGET...
# BINDIR holds built entry points (fuzz/build after bash fuzz/run.sh).
set -uo pipefail
bindir=$1; secs=$2; shift 2
corp=$(cd "$(dirname "$0")/../fuzz/corpus" && pwd)
for t in "$@"; do
  w=$(mktemp -d)
  TIMEFORMAT='%U %S'
  { time "$bindir/$t" -max_total_time="$secs" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 "$w" "$corp/$t" >"$w.log" 2>&1 ; } 2>"$w.cpu"
  eps=$(awk '/stat::average_exec_per_sec/ {print $2}' "$w.log")
  units=$(awk '/stat::number_of_executed_units/ {print $2}' "$w.log")
  percpu=$(awk -v n="$units" '{ c = $1 + $2; printf "%d", n / c }' "$w.cpu")
  echo "$t wall $eps cpu $percpu load $(cut -d' ' -f1 /proc/loadavg)"
  rm -rf "$w" "$w.log" "$w.cpu"
done
