#!/usr/bin/env bash
# Builds the door and starts a local game in this terminal. The door folder
# (door-folder/) is prepared from data/ the first time; files that players have
# already written there are never overwritten.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
bash scripts/deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGORVANT_TESTS=OFF >/dev/null
cmake --build build -j2 --target gorvant >/dev/null
folder=${GORVANT_FOLDER:-$top/door-folder}
mkdir -p "$folder"
for f in data/*; do
  [ -f "$f" ] || continue
  [ -e "$folder/$(basename "$f")" ] || cp "$f" "$folder/"
done
cd "$folder"
exec "$top/build/gorvant" GORVANT.CFG LOCAL
