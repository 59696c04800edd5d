#!/usr/bin/env bash
# Configures and builds into build/ (quiet unless something fails).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >build.log 2>&1 || { cat build.log; exit 1; }
cmake --build build -j"$jobs" >>build.log 2>&1 || { grep -E 'error|Error' -A3 build.log | head -80; exit 1; }
