#!/usr/bin/env bash
# Starts the real program with its standard output and error going into a pipe whose reader is gone, as
# when the launcher that read them quit first, and without a runtime folder, so that Qt writes a warning
# there at once: the write must fail quietly and the window show. A program that left SIGPIPE to libcups
# to ignore was ended by that first write (signal 13).
#   broken_pipe.sh PROGRAM
set -euo pipefail
program=$1
[ -n "${SOLVAREN_XVFB_DISPLAY:-}" ] || exec bash "$(dirname "$0")/../../testing/xvfb-session.sh" bash "$0" "$@"

app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
}
trap cleanup EXIT

# The pipe's reader is closed before the program starts, which takes the pipe as its output and errors.
env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=xcb python3 -c '
import os, signal, sys
# Python ignores SIGPIPE itself; the program starts with the signal as a launcher leaves it.
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
reader, writer = os.pipe()
os.close(reader)
os.dup2(writer, 1)
os.dup2(writer, 2)
os.execv(sys.argv[1], sys.argv[1:])' "$program" &
app=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  if ! kill -0 "$app" 2>/dev/null; then
    status=0
    wait "$app" || status=$?
    app=
    echo "the program ended before its window showed (status $status)"
    exit 1
  fi
  sleep 0.1
done
[ -n "$window" ] || { echo "no window within 10 s"; exit 1; }
echo "passed"
