#!/usr/bin/env bash
# Installs what is missing, builds, lays out the program folder and starts the program.
# The program folder lies outside the build tree, so a clean rebuild never touches the
# cases: QUEMBYVORLANTH_HOME names it, ~/QuembyVorlanth by default (see scripts/install.sh
# for what is refreshed and what is kept).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
home="${QUEMBYVORLANTH_HOME:-$HOME/QuembyVorlanth}"
bash scripts/install.sh "$home"
exec "$home/quembyvorlanth"
