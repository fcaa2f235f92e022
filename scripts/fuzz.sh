#!/usr/bin/env bash
# Builds the core's libFuzzer target in build-fuzz and runs it for a bounded time.
#   scripts/fuzz.sh [SECONDS [LIBFUZZER-OPTION...]]     default 60 s, or SOLVAREN_FUZZ_SECONDS
# The fuzzer works on a copy of fuzz/corpus in build-fuzz/corpus, which keeps what earlier runs found; the
# committed seeds are only read. A crash, leak, timeout or broken invariant leaves its input in
# build-fuzz/artifacts and makes the script fail.
# SOLVAREN_JOBS sets the parallel jobs of the build (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${SOLVAREN_FUZZ_SECONDS:-60}}
shift || true
build=build-fuzz
corpus=$build/corpus
artifacts=$build/artifacts
log=$build/fuzz.log

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DSOLVAREN_WERROR=ON >/dev/null
cmake --build "$build" -j"${SOLVAREN_JOBS:-$(nproc)}"

mkdir -p "$corpus"
cp fuzz/corpus/* "$corpus"/
rm -rf "$artifacts"
mkdir -p "$artifacts"

echo "Fuzzing the core for ${seconds} s (full log: $log)"
status=0
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  "$build/fuzz_entries" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
  -dict=fuzz/entries.dict -artifact_prefix="$artifacts/" -print_final_stats=1 "$@" "$corpus" \
  >"$log" 2>&1 || status=$?

found=$(find "$artifacts" -type f | sort)
if ((status != 0)) || [ -n "$found" ]; then
  # The report starts at the first sanitizer or libFuzzer error line, or at our own invariant message.
  start=$(grep -n -m1 -E '^(broken invariant|==[0-9]+==|.*runtime error:|SUMMARY:)' "$log" | cut -d: -f1 || true)
  tail -n +"${start:-1}" "$log" | head -n 120
  echo
  echo "fuzz: FAILED (libFuzzer exit status $status)"
  for f in $found; do echo "  input kept in $f; replay it with: $build/fuzz_entries $f"; done
  exit $((status != 0 ? status : 1))
fi

grep -E '^INFO: seed corpus:|^#[0-9]+[[:space:]]+(INITED|DONE)|^Done [0-9]+ runs|^stat::|^INFO: exiting' "$log" || true
grep -E '^#[0-9]+: cov:' "$log" | tail -n 1 || true # the last progress line of a -fork run
echo "fuzz: passed, corpus $(find "$corpus" -type f | wc -l) inputs"
