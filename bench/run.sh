#!/usr/bin/env bash
# Benchmarks of the built door, each against a reference measured in the same
# run; writes bench/RESULTS.md. Not part of CI's pass or fail.
#   bash bench/run.sh            (all; about 3 minutes)
#   bash bench/run.sh latency    (one of: start-up latency end idle)
#   bash bench/run.sh load       (many callers on one folder, idle doors, a door server's idle callers; see load.py: about 14 minutes, at most 28)
# GORVANT_BIN names the executable (default build/gorvant, built when missing).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
bash "$top/scripts/deps.sh" test >/dev/null
if [ -z "${GORVANT_BIN:-}" ]; then
  cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$top/build" -j2 --target gorvant >/dev/null
  export GORVANT_BIN=$top/build/gorvant
fi
mkdir -p "$here/build"
cc -O2 -Wall -o "$here/build/echo_ref" "$here/echo_ref.c"
cc -O2 -Wall -o "$here/build/fsync_ref" "$here/fsync_ref.c"
cc -O2 -Wall -o "$here/build/flush_floor" "$here/flush_floor.c" -lpthread
cc -O2 -Wall -shared -fPIC -o "$here/build/lock_probe.so" "$here/lock_probe.c" -ldl
cd "$here"
if [ "${1:-}" = load ]; then
  shift
  exec /usr/bin/python3 load.py "$@"
fi
/usr/bin/python3 bench.py "$@"
