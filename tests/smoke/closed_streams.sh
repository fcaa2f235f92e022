#!/usr/bin/env bash
# Starts the real program with some of its standard streams closed and no runtime folder, as a launcher
# may: its window must show, and each closed stream must be open on the null device. Without that, the X
# connection took descriptor 2, Qt's runtime-folder warning went into it and the window never came.
#   closed_streams.sh PROGRAM
set -euo pipefail
program=$1
[ -n "${SOLVAREN_XVFB_DISPLAY:-}" ] || exec bash "$(dirname "$0")/../../testing/xvfb-session.sh" bash "$0" "$@"

app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
}
trap cleanup EXIT

failures=0
# case_closed NAME DESCRIPTORS...: the program started with these descriptors closed.
case_closed() {
  local name=$1
  shift
  local closing=()
  for fd in "$@"; do closing+=("$fd>&-"); done
  # The closing redirections are made by the shell that runs the program, not by this script's own.
  eval "env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=xcb \"\$program\" ${closing[*]} &"
  app=$!
  local window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  local verdict=ok
  if [ -z "$window" ]; then
    verdict="no window within 10 s"
  else
    for fd in "$@"; do
      target=$(readlink "/proc/$app/fd/$fd" || true)
      [ "$target" = /dev/null ] || verdict="descriptor $fd is '$target', not /dev/null"
    done
  fi
  echo "$name: $verdict"
  [ "$verdict" = ok ] || failures=$((failures + 1))
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=
}

case_closed "standard error closed" 2
case_closed "standard input, output and error closed" 0 1 2
case_closed "standard output closed" 1

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "passed"
