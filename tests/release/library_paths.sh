#!/usr/bin/env bash
# Where the build's programs look for their libraries: no ELF file of the build tree or of an installed
# prefix carries an RPATH or RUNPATH entry at all. Everything they link is the system's, and the printing
# module is found by its path from the program's folder; a search path, even $ORIGIN-based, would only
# let a folder beside the program stand in for the system's libraries. Then the program and its printing
# module, started and loaded from a folder holding copies of Qt's libraries, map none of those copies; and
# the program, sent SIGTERM, ends as its quit does.
#
#   library_paths.sh CMAKE BUILD_DIR CONFIG PROGRAM MODULE PYTHON
set -euo pipefail
cmake=$1
build=$2
config=$3
program=$4
module=$5
python=$6

command -v readelf >/dev/null || { echo "readelf missing (Debian package binutils)"; exit 1; }

work=$(mktemp -d)
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
unset DESTDIR
"$cmake" --install "$build" --config "$config" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

checked=0
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" 2>/dev/null | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  checked=$((checked + 1))
  while IFS= read -r line; do
    fail "${file#"$work"/}: $(sed -E 's/^ *0x[0-9a-f]+ +//' <<<"$line")"
  done < <(readelf -d "$file" 2>/dev/null | grep -E '\((RPATH|RUNPATH)\)' || true)
done < <(find "$build" "$work/prefix" -type f -size +1k -print0)
[ "$checked" -gt 10 ] || fail "only $checked ELF files found in $build and the installed prefix"

# A folder holding copies of the Qt libraries the program and the module link, as a download folder might.
planted=$work/planted
mkdir "$planted"
for library in $(ldd "$module" "$program" | awk '/libQt6/ {print $3}' | sort -u); do
  cp "$library" "$planted/"
done
[ -e "$planted/libQt6Gui.so.6" ] || fail "the module does not link Qt's GUI library"

# The module, loaded from that folder as the program loads it at the first print. Built with the
# sanitizers, it needs their runtime loaded first, which Python does not do by itself.
preload=$(ldd "$module" | awk '/libasan|libubsan/ {print $3}' | paste -sd: -)
maps=$(cd "$planted" && LD_PRELOAD=$preload ASAN_OPTIONS=detect_leaks=0 "$python" -c '
import ctypes, sys
ctypes.CDLL(sys.argv[1])
print(open("/proc/self/maps").read())' "$module") || fail "the module does not load"
grep -q "libQt6Gui" <<<"$maps" || fail "the module loaded without Qt's GUI library"
grep -F "$planted/" <<<"$maps" && fail "the module mapped a library of the current folder"

# The program, started from that folder.
(cd "$planted" && QT_QPA_PLATFORM=offscreen exec "$program") &
app=$!
for _ in $(seq 100); do
  grep -q libQt6Widgets "/proc/$app/maps" 2>/dev/null && break
  sleep 0.1
done
sleep 0.5
grep -q libQt6Widgets "/proc/$app/maps" || fail "the program did not start"
grep -F "$planted/" "/proc/$app/maps" && fail "the program mapped a library of the current folder"

# SIGTERM ends it as its quit does, with the status a quit gives.
kill -TERM "$app"
status=0
for _ in $(seq 100); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
  fail "the program did not end on SIGTERM"
else
  wait "$app" || status=$?
  app=
  [ "$status" -eq 0 ] || fail "the program ended on SIGTERM with status $status"
fi

[ "$failures" -eq 0 ] || exit 1
echo "$checked ELF files: no RPATH or RUNPATH; no library taken from the current folder"
