#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; the fuzz targets run briefly first,
# so the test summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
if [ -x scripts/fuzz.sh ]; then bash scripts/fuzz.sh; fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build -j"$(nproc)" --output-on-failure --timeout 600
