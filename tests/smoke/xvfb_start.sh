#!/usr/bin/env bash
# Starts the real program on a virtual X screen and checks what a person would see first: one borderless
# 769 x 566 window, centred on the screen. Then ends it as the system does.
set -euo pipefail
program=$1
out=${2:-.}
# Runs itself again on a virtual X screen of its own, through the shared harness.
[ -n "${SOLVAREN_XVFB_DISPLAY:-}" ] || exec bash "$(dirname "$0")/../../testing/xvfb-session.sh" bash "$0" "$@"

app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
}
trap cleanup EXIT

QT_QPA_PLATFORM=xcb "$program" &
app=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --sync --onlyvisible --pid "$app" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window appeared"; exit 1; }
sleep 0.5

geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
echo "window $window: ${width}x${height} at $left,$top"
[ "$width" = 769 ] && [ "$height" = 566 ] || { echo "wrong size"; exit 1; }
[ "$left" = $(((1280 - 769) / 2)) ] && [ "$top" = $(((1024 - 566) / 2)) ] || { echo "not centred"; exit 1; }

# A frameless Qt window asks the window manager for no decorations.
hints=$(xprop -id "$window" _MOTIF_WM_HINTS)
echo "$hints"
grep -Eq '_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x[0-9a-f]*[2367abef], 0x[0-9a-f]+, 0x0,' <<<"$hints" || { echo "window has decorations"; exit 1; }

# The desktop names the running program by the application title alone.
name=$(xprop -id "$window" _NET_WM_NAME)
echo "$name"
[ "$name" = '_NET_WM_NAME(UTF8_STRING) = "SOLVAREN Version 1.0 "' ] || { echo "wrong window name"; exit 1; }

if command -v import >/dev/null; then import -window root "$out/xvfb-start.png" || true; fi
kill -TERM "$app"
wait "$app" || true
app=
echo "passed"
