#!/usr/bin/env bash
# Installs what building and starting need and is missing, builds SOLVAREN in Release and starts it; the
# arguments go to the program.
# SOLVAREN_JOBS sets the parallel jobs of the build (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${SOLVAREN_JOBS:-$(nproc)}
bash scripts/install-deps.sh --run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build -j"$jobs"
exec ./build/app/solvaren "$@"
