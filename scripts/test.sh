#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (and the fuzz targets briefly).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build -j"$(nproc)" --output-on-failure --timeout 600
if [ -x scripts/fuzz.sh ]; then bash scripts/fuzz.sh; fi
