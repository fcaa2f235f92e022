#!/usr/bin/env bash
# Starts the program where it cannot open a window and checks what the user gets: one plain line on
# stderr and exit status 1, never Qt's abort (status 134, a core dump) nor its advice to reinstall. One
# case has a working X server and a platform chosen by the user that cannot start: the user's choice is
# kept, not replaced by X11.
#
#   platform_choice.sh PROGRAM
set -euo pipefail
program=$1
# The working X server of the last case: the script runs itself again on a virtual screen of its own.
[ -n "${SOLVAREN_XVFB_DISPLAY:-}" ] || exec bash "$(dirname "$0")/../../testing/xvfb-session.sh" bash "$0" "$@"
x_display=$SOLVAREN_XVFB_DISPLAY

work=$(mktemp -d)
cleanup() {
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"

failures=0
# case_without_window NAME [VARIABLE=VALUE...]: the program started with only these display variables set.
case_without_window() {
  local name=$1
  shift
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$work/runtime" \
    LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 "$@" timeout 30 "$program" >"$work/out" 2>"$work/err" || status=$?
  local verdict=ok
  if [ "$status" != 1 ]; then
    verdict="exit status $status, expected 1"
  elif ! grep -q "^solvaren : aucun affichage graphique n'est accessible" "$work/err"; then
    verdict="no message on stderr"
  elif grep -qi "reinstall" "$work/err"; then
    verdict="Qt's advice to reinstall is shown"
  fi
  echo "$name: $verdict"
  if [ "$verdict" != ok ]; then
    sed 's/^/  stderr: /' "$work/err"
    failures=$((failures + 1))
  fi
}

case_without_window "no display at all"
case_without_window "DISPLAY names no X server" DISPLAY=nowhere
case_without_window "Wayland announced, no compositor" WAYLAND_DISPLAY=no-compositor-here XDG_SESSION_TYPE=wayland
case_without_window "user's platform does not exist, X server running" DISPLAY="$x_display" \
  QT_QPA_PLATFORM=no-such-platform

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "passed"
