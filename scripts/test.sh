#!/usr/bin/env bash
# Builds the door and runs every test: the unit and whole-session tests, then
# the end-to-end tests that play the built executable as a BBS would.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
build=${GORVANT_BUILD:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGORVANT_TESTS=ON ${GORVANT_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2 --timeout 300
/usr/bin/python3 data/tools/check_data.py
/usr/bin/python3 data/tools/test_check_data.py
if [ -x tests/e2e/run.sh ] && [ -z "${GORVANT_SKIP_E2E:-}" ]; then
  GORVANT_BIN="$PWD/$build/gorvant" bash tests/e2e/run.sh
fi
