#!/usr/bin/env bash
# scripts/install.sh on throw-away folders: a fresh program folder gets everything; a
# folder in use keeps the user's store, settings, places, skins and notes byte for byte
# while the executable and resources/ are refreshed; no executable, no change.
set -uo pipefail
root="${1:?usage: InstallTest.sh SOURCE_DIR}"
work="$(mktemp -d /tmp/qmx-install-XXXXXX)"
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check NAME COMMAND...
  local name="$1"; shift
  if "$@"; then echo "ok    $name"; else echo "FAIL  $name"; failures=$((failures + 1)); fi
}
same() { cmp -s "$1" "$2"; }
shipped="$root/resources/program"

exe="$work/build-exe"
printf '#!/bin/sh\necho new\n' >"$exe"
chmod 755 "$exe"

# A fresh folder, not there yet.
fresh="$work/fresh/QuembyVorlanth"
check "fresh: install succeeds" bash "$root/scripts/install.sh" "$fresh" "$exe"
check "fresh: executable copied" same "$exe" "$fresh/quembyvorlanth"
check "fresh: executable runs" test -x "$fresh/quembyvorlanth"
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
check "in use: executable refreshed" same "$exe" "$used/quembyvorlanth"
check "in use: no temporary file left" test ! -e "$used/.quembyvorlanth.new"

# No executable: refused, and the folder is left as it was.
check "no executable: refused" bash -c "! bash '$root/scripts/install.sh' '$work/none' '$work/missing-exe' 2>/dev/null"
check "no executable: no folder made" test ! -e "$work/none"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
