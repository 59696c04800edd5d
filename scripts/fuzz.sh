#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*Fuzz.cpp) with clang into fuzz-build/ and runs each
# for FUZZ_SECONDS seconds (default 60; 0 skips the fuzzing and its build). Fails when a
# target does not build, crashes, hangs or trips a sanitizer; the input that did it is left
# in fuzz-build/artifacts/.
# The mutations start from FUZZ_SEED (default 1), so that runs on fresh clones mostly try
# the same inputs; they are not fully repeatable, since comparisons against heap addresses
# feed the mutation dictionary. FUZZ_SEED=0 picks a random seed, for campaigns that look
# for new faults. An input that once failed is kept under fuzz/seeds/<target>/ and is run
# again first every time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
seed=${FUZZ_SEED:-1}
# libFuzzer reads -max_total_time=0 (and anything that is not a number) as no limit.
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "fuzz: FUZZ_SECONDS must be a whole number of seconds, not '$seconds'" >&2; exit 1; }
seconds=$((10#$seconds))
if ((seconds == 0)); then
  echo "fuzz: skipped (FUZZ_SECONDS=0)"
  exit 0
fi
dir=fuzz-build
mkdir -p "$dir"
log="$dir/fuzz.log"

CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON -DBUILD_TESTING=OFF \
  >"$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build "$dir" -j"$(nproc)" --target fuzzers >>"$log" 2>&1 || { grep -E 'error|Error' -A3 "$log" | head -80; exit 1; }

mapfile -t targets < <(grep -v '^$' "$dir/fuzz-targets.txt")
if ((${#targets[@]} == 0)); then
  echo "fuzz: no targets"
  exit 0
fi
mkdir -p "$dir/artifacts"
# Seeds that are files of other formats (SQLite stores, old case files) are made here.
rm -rf "$dir/seeds"
python3 fuzz/make_seeds.py "$dir/seeds" >>"$log" 2>&1 || { tail -n 20 "$log"; exit 1; }
status=0
for t in "${targets[@]}"; do
  corpus="$dir/corpus/$t"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$t" ] && seeds+=("fuzz/seeds/$t")
  [ -d "$dir/seeds/$t" ] && seeds+=("$dir/seeds/$t")
  echo "fuzz: $t for ${seconds}s"
  if ! "$dir/bin/$t" -max_total_time="$seconds" -seed="$seed" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/$t-" "$corpus" "${seeds[@]}" >"$dir/$t.log" 2>&1; then
    tail -n 60 "$dir/$t.log"
    echo "fuzz: $t FAILED (input in $dir/artifacts/)"
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$dir/$t.log" || true
  fi
done
exit $status
