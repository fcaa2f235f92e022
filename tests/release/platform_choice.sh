#!/usr/bin/env bash
# Starts the program where it cannot open a window and checks what the user gets: one plain line on
# stderr and exit status 1, never Qt's abort (status 134, a core dump) nor its advice to reinstall. One
# case has a working X server and a platform chosen by the user that cannot start: the user's choice is
# kept, not replaced by X11.
#
#   platform_choice.sh PROGRAM
set -euo pipefail
program=$1
command -v Xvfb >/dev/null || { echo "Xvfb missing"; exit 1; }

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"

exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec {display_fd}>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
x_display=:$(head -n 1 "$work/display")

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
