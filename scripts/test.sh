#!/usr/bin/env bash
# Installs what is missing, builds SOLVAREN with its tests (warnings are errors) and runs the whole suite;
# then fuzzes the core for a minute, cross-builds for arm64 and compares it with this build under qemu
# (scripts/arm64.sh), and runs the whole suite again under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer. Stops at the first step that fails. This is what CI runs.
#   scripts/test.sh                      everything
#   scripts/test.sh --quick [REGEX]      the edit-build-test loop: install, build, the plain suite (or only
#                                        the tests whose names match REGEX); no fuzzing, no arm64 build, no
#                                        sanitizer pass
# SOLVAREN_JOBS sets the parallel jobs of the builds and the suite (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

quick=false
filter=()
case "${1:-}" in
--quick)
  quick=true
  if [[ -n "${2:-}" ]]; then
    filter=(-R "$2")
  fi
  ;;
"") ;;
*)
  echo "usage: scripts/test.sh [--quick [REGEX]]" >&2
  exit 2
  ;;
esac
jobs=${SOLVAREN_JOBS:-$(nproc)}

bash scripts/install-deps.sh --tests

build=${SOLVAREN_TEST_BUILD:-build-tests}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLVAREN_WERROR=ON -DBUILD_TESTING=ON
cmake --build "$build" -j"$jobs"
(cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 900 "${filter[@]}")

if $quick; then
  exit 0
fi

SOLVAREN_JOBS=$jobs bash scripts/fuzz.sh
SOLVAREN_JOBS=$jobs bash scripts/arm64.sh "$build"

asan=${SOLVAREN_ASAN_BUILD:-build-asan}
cmake -S . -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DSOLVAREN_SANITIZE=ON -DSOLVAREN_WERROR=ON -DBUILD_TESTING=ON
cmake --build "$asan" -j"$jobs"
# intercept_tls_get_addr=0: GCC 12's runtime can misread a dynamic TLS block there and crash LeakSanitizer.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$asan"
ctest --output-on-failure -j"$jobs" --timeout 900
