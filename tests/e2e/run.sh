#!/usr/bin/env bash
# End-to-end tests: the built door run as a BBS runs it. GORVANT_BIN names the
# executable (default build/gorvant). Arguments select tests by name, for
# example test_game.GameTest.test_whole_game_from_the_question_bank.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export GORVANT_BIN=${GORVANT_BIN:-$here/../../build/gorvant}
if ! /usr/bin/python3 -c 'import pyte' 2>/dev/null || ! command -v faketime >/dev/null; then
  echo "end-to-end tests need python3-pyte and faketime (bash scripts/deps.sh test)" >&2
  exit 1
fi
cd "$here"
timeout -k 10 1800 /usr/bin/python3 run_e2e.py "$@"
rc=$?
[ $rc -eq 124 ] && echo "end-to-end suite ran over 30 minutes" >&2
exit $rc
