#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own: Xvfb picks a free display itself and tells it through
# -displayfd, so two runs never share a server. DISPLAY and SOLVAREN_XVFB_DISPLAY are set for the command;
# the server ends with it. A script that needs a screen runs itself again through this one:
#   [ -n "${SOLVAREN_XVFB_DISPLAY:-}" ] || exec bash .../testing/xvfb-session.sh bash "$0" "$@"
# Usage: xvfb-session.sh [-s WIDTHxHEIGHT] COMMAND [ARGUMENTS...]
set -euo pipefail
size=1280x1024
if [ "${1:-}" = -s ]; then size=$2; shift 2; fi
[ $# -gt 0 ] || { echo "usage: $0 [-s WIDTHxHEIGHT] COMMAND [ARGUMENTS...]" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb missing" >&2; exit 1; }

work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The server writes its display number once it accepts connections; a fifo lets us wait for that line.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
number=
if ! read -r -t 20 number <"$work/display" || [ -z "$number" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=:$number SOLVAREN_XVFB_DISPLAY=:$number

status=0
"$@" || status=$?
exit "$status"
