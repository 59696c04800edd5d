#!/usr/bin/env bash
# scripts/fuzz.sh with FUZZ_SECONDS=0 skips the fuzzing without building anything (libFuzzer
# itself would take 0 as no limit), and a value that is not a whole number is refused. The
# script runs from a copy in a throw-away folder, so no fuzz build is ever started.
set -uo pipefail
root="${1:?usage: FuzzSecondsTest.sh SOURCE_DIR}"
. "$(dirname "$0")/Checks.sh" fuzzsecs
mkdir -p "$work/scripts"
cp "$root/scripts/fuzz.sh" "$work/scripts/"
run() { FUZZ_SECONDS="$1" bash "$work/scripts/fuzz.sh" >"$work/out" 2>&1; }

check "0: succeeds" run 0
check "0: says it skipped" grep -q "skipped" "$work/out"
check "0: builds nothing" test ! -e "$work/fuzz-build"
for bad in abc -5 1.5; do
  check "'$bad': refused" bash -c "! FUZZ_SECONDS='$bad' bash '$work/scripts/fuzz.sh' >/dev/null 2>&1"
  check "'$bad': builds nothing" test ! -e "$work/fuzz-build"
done

finish
