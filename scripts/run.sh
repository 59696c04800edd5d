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
# The program runs in its own folder, never in the source checkout, where anything written
# to a relative path would be taken for untracked files and cleaned away.
cd "$home"
exec ./quembyvorlanth
