#!/usr/bin/env bash
# scripts/install.sh on throw-away folders: a fresh program folder gets everything; a
# folder in use keeps the user's store, settings, places, skins and notes byte for byte
# while the executable and resources/ are refreshed; no executable, no change. The
# executable is installed without its debug information; the build's own keeps it.
set -uo pipefail
root="${1:?usage: InstallTest.sh SOURCE_DIR}"
. "$(dirname "$0")/Checks.sh" install
same() { cmp -s "$1" "$2"; }
shipped="$root/resources/program"

exe="$work/build-exe"
printf '#include <stdio.h>\nint main(void) { puts("new"); return 0; }\n' >"$work/exe.c"
cc -g -o "$exe" "$work/exe.c" || { echo "FAIL  cannot compile the stand-in executable"; exit 1; }
cp "$exe" "$work/build-exe.before"
prints_new() { [ "$("$1")" = new ]; }
has_debug_info() { readelf -S "$1" | grep -q '\.debug_'; }
lacks_debug_info() { ! has_debug_info "$1"; }

# A fresh folder, not there yet.
fresh="$work/fresh/QuembyVorlanth"
check "fresh: install succeeds" bash "$root/scripts/install.sh" "$fresh" "$exe"
check "fresh: executable runs" prints_new "$fresh/quembyvorlanth"
check "fresh: executable has no debug information" lacks_debug_info "$fresh/quembyvorlanth"
check "fresh: build's executable keeps its debug information" has_debug_info "$exe"
check "fresh: build's executable unchanged" same "$work/build-exe.before" "$exe"
check "fresh: executable is a file, not a link" test ! -L "$fresh/quembyvorlanth"
for f in dat/dili.ini skins/Mx1.skn skins/Warm.skn resources/strings.txt; do
  check "fresh: $f shipped" same "$shipped/$f" "$fresh/$f"
done

# A folder in use: the user's files, an older program and stale resources.
used="$work/used"
mkdir -p "$used/dat" "$used/skins" "$used/LiuRen_f" "$used/resources"
printf 'old\n' >"$used/quembyvorlanth"
printf 'the cases\n' >"$used/dat/LiuRen.db"
printf '[window]\nskined=1\n' >"$used/dat/qmxinit.ini"
printf '[my places]\n' >"$used/dat/dili.ini"
printf 'QWidget { color: red; }\n' >"$used/skins/Mx1.skn"
printf 'QWidget { color: blue; }\n' >"$used/skins/Mine.skn"
printf '{\\rtf1 note}\n' >"$used/LiuRen_f/case_1.rtf"
printf '100\tmy commentary\n' >"$used/dat/strings.txt"
printf 'stale\n' >"$used/resources/strings.txt"
keep=(dat/LiuRen.db dat/qmxinit.ini dat/dili.ini dat/strings.txt skins/Mx1.skn skins/Mine.skn LiuRen_f/case_1.rtf)
mkdir -p "$work/before"
for f in "${keep[@]}"; do mkdir -p "$work/before/$(dirname "$f")"; cp "$used/$f" "$work/before/$f"; done
check "in use: install succeeds" bash "$root/scripts/install.sh" "$used" "$exe"
for f in "${keep[@]}"; do check "in use: $f kept" same "$work/before/$f" "$used/$f"; done
check "in use: missing shipped skin copied" same "$shipped/skins/Warm.skn" "$used/skins/Warm.skn"
check "in use: resources refreshed" same "$shipped/resources/strings.txt" "$used/resources/strings.txt"
check "in use: executable refreshed" prints_new "$used/quembyvorlanth"
check "in use: no temporary file left" test ! -e "$used/.quembyvorlanth.new"

# No executable: refused, and the folder is left as it was.
check "no executable: refused" bash -c "! bash '$root/scripts/install.sh' '$work/none' '$work/missing-exe' 2>/dev/null"
check "no executable: no folder made" test ! -e "$work/none"

finish
