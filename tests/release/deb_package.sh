#!/usr/bin/env bash
# Builds the Debian package from the current build, as an administrator would receive it, and checks it:
# its name and fields, that every library, plugin, font and translation the program uses at run time comes
# from a package it depends on, the files it installs, hardening-check's and lintian's (pedantic) verdicts, and that the program unpacked
# from it opens its 769 x 566 window on an X screen, with no platform chosen and a Wayland session
# announced, as on a Wayland desktop with XWayland.
#
#   deb_package.sh CPACK BUILD_DIR CONFIG QTPATHS PLUGIN...   (plugins by path in Qt's plugin folder)
set -euo pipefail
cpack=$1
build=$2
config=$3
qtpaths=$4
shift 4
plugins=("$@")
id=org.example.Solvaren

for tool in dpkg-deb dpkg-query dpkg-shlibdeps file lintian hardening-check gzip fc-match Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool missing (scripts/install-deps.sh installs it)"; exit 1; }
done
# The unpacked program's screen: the script runs itself again on a virtual screen of its own.
[ -n "${SOLVAREN_XVFB_DISPLAY:-}" ] || exec bash "$(dirname "$0")/../../testing/xvfb-session.sh" bash "$0" \
  "$cpack" "$build" "$config" "$qtpaths" "${plugins[@]}"
display=$SOLVAREN_XVFB_DISPLAY

work=$(mktemp -d)
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [ -n "$config" ]; then config_args=(-C "$config"); else config_args=(); fi
"$cpack" -G DEB --config "$build/CPackConfig.cmake" "${config_args[@]}" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$work/out/solvaren_1.0-1_amd64.deb
[ -f "$deb" ] || { ls "$work/out"; echo "FAIL: no solvaren_1.0-1_amd64.deb"; exit 1; }
echo "built ${deb##*/}"

for field in Package=solvaren Version=1.0-1 Architecture=amd64 Section=science Priority=optional; do
  actual=$(dpkg-deb -f "$deb" "${field%%=*}")
  [ "$actual" = "${field#*=}" ] || fail "${field%%=*}: $actual, expected ${field#*=}"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The package names alone, one a line.
depends_names=$(tr ',|' '\n\n' <<<"$depends" | sed -e 's/^ *//' -e 's/[ (:].*//' | sort -u)
needs() { # needs PACKAGE WHY
  grep -qx "$1" <<<"$depends_names" || fail "Depends lacks $1 ($2)"
}
# needs_owner FILE WHY: the package that holds the file the program loads must be one it depends on.
needs_owner() {
  local package
  package=$(dpkg-query --search "$(readlink -f "$1")" 2>/dev/null | head -n 1 | cut -d: -f1)
  if [ -z "$package" ]; then
    fail "no package holds $1 ($2)"
  else
    needs "$package" "$2"
  fi
}

# The libraries the program and its printing module link, from dpkg-shlibdeps, and what it loads by name at
# run time.
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  needs "$package" "linked"
done
plugin_dir=$("$qtpaths" --query QT_INSTALL_PLUGINS)
for plugin in "${plugins[@]}"; do
  needs_owner "$plugin_dir/$plugin" "the Qt plugin ${plugin##*/}"
done
needs_owner "$("$qtpaths" --query QT_INSTALL_TRANSLATIONS)/qtbase_fr.qm" "Qt's French texts"
needs_owner "$(fc-match -f '%{file}' 'Liberation Sans')" "Liberation Sans, the layout's metrics"
needs fonts-liberation2 "the windows are laid out in Arial's widths"

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/solvaren usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/man/man1/solvaren.1.gz \
  usr/share/doc/solvaren/copyright usr/share/doc/solvaren/changelog.Debian.gz; do
  [ -f "$root/$file" ] || fail "not in the package: /$file"
done
for size in 16 22 24 32 48 64 128 256; do
  [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no ${size}x${size} icon"
done
[ -x "$root/usr/bin/solvaren" ] || fail "/usr/bin/solvaren is not executable"
# The printing module, loaded at the first print from where the program finds it: ../lib/<architecture>/solvaren
# beside its own folder, a private folder that needs no ldconfig.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
[ -f "$root/usr/lib/$multiarch/solvaren/libsolvaren-printing.so" ] ||
  fail "not in the package: /usr/lib/$multiarch/solvaren/libsolvaren-printing.so"
# Neither the program nor the module links Qt's print support: the module draws the page with Qt's PDF writer
# and hands it to the print service itself, so no lookup of Qt's can hold the window.
for file in "$root/usr/bin/solvaren" "$root/usr/lib/$multiarch/solvaren/libsolvaren-printing.so"; do
  if readelf -d "$file" | grep -q 'NEEDED.*libQt6PrintSupport'; then
    fail "${file#"$root"} links Qt's print support"
  fi
done
# Built hardened as Debian builds its programs. Control-flow protection is left out of the check: Debian 12's
# C start files carry no IBT/SHSTK marks, so no program linked there (its own lpstat neither) can have it.
# A Debug build (the sanitizers') goes without the checked buffer functions, which need the optimiser.
skip=(--nocfprotection)
[ "$config" = Debug ] && skip+=(--nofortify)
for file in "$root/usr/bin/solvaren" "$root/usr/lib/$multiarch/solvaren/libsolvaren-printing.so"; do
  report=$(hardening-check "${skip[@]}" "$file" 2>&1) || fail "hardening-check: $report"
done
# Nothing outside /usr, everything owned by root.
others=$(dpkg-deb -c "$deb" | awk '$2 != "root/root" || $6 !~ /^\.\/usr\// {print}')
[ -z "$others" ] || fail "entries outside /usr or not root's: $others"

copyright=$root/usr/share/doc/solvaren/copyright
if [ -f "$copyright" ]; then
  head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
  grep -q '^Files: \*$' "$copyright" || fail "copyright has no Files: * paragraph"
fi
changelog=$root/usr/share/doc/solvaren/changelog.Debian.gz
if [ -f "$changelog" ]; then
  first=$(gzip -dc "$changelog" | head -n 1) || fail "changelog.Debian.gz is no gzip file"
  [[ $first == "solvaren (1.0-1) "* ]] || fail "changelog starts with \"$first\", not the package's version"
fi

# Every tag fails, down to lintian's pedantic level (errors, warnings, informational, pedantic, experimental
# and classification tags alike), but the one that only says the first upload closes no Debian bug: the
# package is not meant for Debian's archive, so there is no bug asking for it. A Debug build goes without
# the checked buffer functions, as above, which lintian notes too.
allowed=' initial-upload-closes-no-bugs '
[ "$config" = Debug ] && allowed+='| hardening-no-fortify-functions '
lintian --pedantic --display-info --display-experimental --info "$deb" >"$work/lintian.log" 2>&1 || true
grep -E '^[A-Z]: ' "$work/lintian.log" | grep -v '^N: ' || true
grep -E '^[A-Z]: ' "$work/lintian.log" | grep -v '^N: ' | grep -Ev "$allowed" && fail "lintian reports tags"

# The unpacked program on the virtual screen.
mkdir -m 700 "$work/runtime"

env -u QT_QPA_PLATFORM DISPLAY="$display" XDG_SESSION_TYPE=wayland \
  WAYLAND_DISPLAY=no-compositor-here XDG_RUNTIME_DIR="$work/runtime" LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 \
  "$root/usr/bin/solvaren" >"$work/program.log" 2>&1 &
app=$!
window=
for _ in $(seq 150); do
  window=$(DISPLAY=$display xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  cat "$work/program.log"
  fail "the unpacked program showed no window"
else
  geometry=$(DISPLAY=$display xwininfo -id "$window")
  size=$(awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}' <<<"$geometry")
  echo "window $window: $size"
  [ "$size" = 769x566 ] || fail "the window is $size, not 769x566"
  # Qt would have tried Wayland first had the program not asked for the X server.
  if grep -i wayland "$work/program.log"; then fail "the program tried Wayland although an X server answered"; fi
fi
kill -TERM "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
app=

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package in order: fields, Depends, files, lintian, the unpacked program's window"
