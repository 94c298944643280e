#!/usr/bin/env bash
# Installs what the build and the tests need, through the system's package
# manager, when it is missing. Usage: scripts/deps.sh [build|test|pictures|all]
set -euo pipefail
what=${1:-build}

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
want() { for p in "$@"; do have_pkg "$p" || need+=("$p"); done; }

want cmake g++ make libncurses-dev pkg-config libssl-dev dpkg-dev
if [ "$what" = pictures ] || [ "$what" = all ]; then
  want python3 python3-pyte faketime python3-pil fonts-dejavu-core
fi
if [ "$what" = test ] || [ "$what" = all ]; then
  want libgtest-dev googletest python3 python3-pyte faketime tmux clang libclang-rt-14-dev binkd
fi

# The browser the web pages' test and pictures use: wanted, not needed (its
# test is skipped with a message without it).
soft=()
if [ "$what" != build ] && ! command -v chromium >/dev/null 2>&1; then soft+=(chromium); fi

if [ ${#need[@]} -gt 0 ]; then
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "Please install: ${need[*]}" >&2
    exit 1
  fi
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi

if [ ${#soft[@]} -gt 0 ] && command -v apt-get >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${soft[*]}"
  if ! DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${soft[@]}" >/dev/null 2>&1; then
    echo "chromium could not be installed: the web pages' browser test is skipped" >&2
  fi
fi
