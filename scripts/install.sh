#!/usr/bin/env bash
# Lays out the program folder FOLDER from the build: the executable and resources/ are the
# program's own and are refreshed every time; dat/, skins/ and the note folder LiuRen_f/
# hold the user's cases, notes and settings, so of the shipped files only those missing
# there are copied, and nothing there is ever overwritten or deleted.
# Usage: scripts/install.sh FOLDER [EXECUTABLE]   (EXECUTABLE defaults to build/bin/quembyvorlanth)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dst="${1:?usage: install.sh FOLDER [EXECUTABLE]}"
exe="${2:-$root/build/bin/quembyvorlanth}"
[ -x "$exe" ] || { echo "install.sh: no executable at $exe (build first)" >&2; exit 1; }
mkdir -p "$dst"
dst="$(cd "$dst" && pwd)"
cmake -DSRC="$root/resources" -DDST="$dst" -P "$root/resources/layout.cmake"
# The program finds its folder from its own file, so it is copied, not linked, and without
# its debug information (the build tree keeps the full executable). The new copy takes the
# old one's name by a rename: a copy that is still running keeps its file.
strip --strip-debug -o "$dst/.quembyvorlanth.new" "$exe" || {
  rm -f "$dst/.quembyvorlanth.new"
  echo "install.sh: cannot strip $exe" >&2
  exit 1
}
chmod 755 "$dst/.quembyvorlanth.new"
mv -f "$dst/.quembyvorlanth.new" "$dst/quembyvorlanth"
