#!/usr/bin/env bash
# Builds SOLVAREN and its benchmarks in Release (build-bench) and runs them all; prints one table.
# Extra arguments go to the driver (for instance --startup-runs 40). SOLVAREN_JOBS sets the parallel jobs of
# the build (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSOLVAREN_BENCH=ON -DSOLVAREN_WERROR=ON -DBUILD_TESTING=OFF
cmake --build build-bench -j"${SOLVAREN_JOBS:-$(nproc)}" --target solvaren-bench
exec ./build-bench/bench/solvaren-bench "$@"
