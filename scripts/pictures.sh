#!/usr/bin/env bash
# Makes the README's pictures again (docs/*.png) from a real recorded
# session of the built door: run it after a change to a screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh pictures
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target gorvant >/dev/null
GORVANT_BIN="$PWD/build/gorvant" /usr/bin/python3 scripts/pictures.py docs
GORVANT_BIN="$PWD/build/gorvant" /usr/bin/python3 scripts/web_pictures.py docs
