#!/usr/bin/env bash
# Runs the build helpers' command lines as the build runs them, one after the other (each command line
# ends at a "--"). The test fails on anything they print.
set -euo pipefail
command=()
for argument in "$@"; do
  if [[ $argument == -- ]]; then
    "${command[@]}"
    command=()
  else
    command+=("$argument")
  fi
done
if ((${#command[@]})); then
  "${command[@]}"
fi
