#!/usr/bin/env bash
# What the program answers on its command line. The usage, the version and the refusals are given with no
# graphical session at all: a program that tried to open its window there would end with status 1 and its
# "aucun affichage" line instead. Qt's own options still reach Qt: -platform offscreen starts the program,
# and -platform xcb with -display opens the window on the X server named, DISPLAY being unset.
#
#   command_line.sh PROGRAM
set -euo pipefail
program=$1
[ -n "${SOLVAREN_XVFB_DISPLAY:-}" ] || exec bash "$(dirname "$0")/../../testing/xvfb-session.sh" bash "$0" "$@"
x_display=$SOLVAREN_XVFB_DISPLAY

work=$(mktemp -d)
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"

usage='Utilisation : solvaren [OPTION]'
version='solvaren 1.0'
hint='Pour en savoir plus : solvaren --help'
failures=0

# run ENVIRONMENT ARGUMENTS: the program with no display variable but those given; stdout, stderr, status.
run() {
  local environment=$1 status=0
  shift
  # shellcheck disable=SC2086 # the environment is a list of words
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$work/runtime" \
    LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 $environment timeout 20 "$program" "$@" >"$work/out" 2>"$work/err" ||
    status=$?
  echo "$status" >"$work/status"
}

# The answers: arguments | stream | its first line | exit status | environment. The other stream stays
# empty; a usage names the manual, a refusal is followed by the hint.
while IFS='|' read -r arguments stream first expected environment; do
  read -ra words <<<"$arguments"
  run "$environment" "${words[@]}"
  status=$(cat "$work/status")
  if [ "$stream" = stdout ]; then other=err; else other=out; fi
  stream_file=$work/${stream#std}
  verdict=ok
  if [ "$status" != "$expected" ]; then
    verdict="exit status $status, expected $expected"
  elif [ "$(head -n 1 "$stream_file")" != "$first" ]; then
    verdict="first line on $stream: \"$(head -n 1 "$stream_file")\", expected \"$first\""
  elif [ -s "$work/$other" ]; then
    verdict="the other stream is not empty"
  elif [ "$first" = "$usage" ] && ! grep -q 'man solvaren' "$stream_file"; then
    verdict="the usage does not name the manual"
  elif [ "$stream" = stderr ] && { [ "$(sed -n 2p "$stream_file")" != "$hint" ] ||
    [ "$(wc -l <"$stream_file")" != 2 ]; }; then
    verdict="the refusal is not one line and the hint"
  fi
  echo "solvaren $arguments: $verdict"
  if [ "$verdict" != ok ]; then
    sed 's/^/  stdout: /' "$work/out"
    sed 's/^/  stderr: /' "$work/err"
    failures=$((failures + 1))
  fi
done <<EOF
--help|stdout|$usage|0|
--version|stdout|$version|0|
-h|stdout|$usage|0|
-v|stdout|$version|0|
--foo|stderr|solvaren : option inconnue : --foo|2|
notes.txt|stderr|solvaren : argument inattendu : notes.txt (le programme n'ouvre aucun fichier)|2|
-platform offscreen --help|stdout|$usage|0|
-platform|stderr|solvaren : l'option -platform attend une valeur|2|
--version=2|stderr|solvaren : l'option --version ne prend pas de valeur|2|
--platform=offscreen|stderr|solvaren : option inconnue : --platform=offscreen|2|QT_QPA_PLATFORM=offscreen
EOF

# started ARGUMENTS...: the program, running, once it is past its command line and has started on the
# platform chosen (it then catches SIGTERM, which it takes just before it shows its window); then SIGTERM,
# which ends it as its quit does.
started() {
  local name=$1 wait_window=$2
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$work/runtime" \
    LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 "$program" "$@" >"$work/out" 2>"$work/err" &
  app=$!
  local verdict=ok ready=false window=
  for _ in $(seq 200); do
    kill -0 "$app" 2>/dev/null || break
    # SIGTERM is signal 15: bit 14 of the caught signals' mask.
    mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$app/status" 2>/dev/null || true)
    if [ -n "$mask" ] && (((0x$mask >> 14) & 1)); then
      if ! $wait_window; then
        ready=true
        break
      fi
      window=$(DISPLAY=$x_display xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1 || true)
      if [ -n "$window" ]; then
        ready=true
        break
      fi
    fi
    sleep 0.05
  done
  local status=0
  if ! $ready; then
    verdict="did not start"
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || status=$?
  else
    kill -TERM "$app"
    wait "$app" || status=$?
    if [ "$status" != 0 ]; then
      verdict="exit status $status after SIGTERM, expected 0"
    elif [ -s "$work/out" ] || [ -s "$work/err" ]; then
      verdict="printed something"
    fi
  fi
  app=
  echo "solvaren $name: $verdict"
  if [ "$verdict" != ok ]; then
    sed 's/^/  stdout: /' "$work/out"
    sed 's/^/  stderr: /' "$work/err"
    failures=$((failures + 1))
  fi
}
started "-platform offscreen" false -platform offscreen
started "-platform xcb -display (the test's X server)" true -platform xcb -display "$x_display"

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "passed"
