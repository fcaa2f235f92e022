#!/usr/bin/env bash
# Installs the current build into a fresh prefix and checks what a Linux desktop reads from it: the
# program, its desktop entry, the icon in every hicolor size and the AppStream metadata, each accepted by
# the desktop's own validators.
#
#   validate_install.sh CMAKE BUILD_DIR CONFIG RENDER_ICON
set -euo pipefail
cmake=$1
build=$2
config=$3
render_icon=$4
id=org.example.Solvaren

for tool in desktop-file-validate appstreamcli od; do
  command -v "$tool" >/dev/null || { echo "$tool missing (Debian packages desktop-file-utils, appstream)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A runtime folder of its own keeps the renderer from warning when the session has none.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
prefix=$work/prefix
unset DESTDIR
"$cmake" --install "$build" --config "$config" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
for file in "$prefix/bin/solvaren" "$desktop" "$metainfo" "$prefix/share/icons/hicolor/scalable/apps/$id.svg"; do
  [ -f "$file" ] || fail "not installed: ${file#"$prefix"/}"
done
[ -x "$prefix/bin/solvaren" ] || fail "bin/solvaren is not executable"

# Each PNG must have its nominal size and keep an alpha channel (PNG colour type 6), so the frame's rounded
# corners stay transparent on any panel.
for size in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  if [ ! -f "$png" ]; then
    fail "not installed: ${png#"$prefix"/}"
    continue
  fi
  actual=$(QT_QPA_PLATFORM=offscreen "$render_icon" --size "$png") || { fail "unreadable: $png"; continue; }
  [ "$actual" = "${size}x${size}" ] || fail "${size}x${size} icon is $actual"
  colour_type=$(od -An -tu1 -j25 -N1 "$png" | tr -d ' ')
  [ "$colour_type" = 6 ] || fail "${size}x${size} icon has PNG colour type $colour_type, not RGBA"
done

if [ -f "$desktop" ]; then
  # desktop-file-validate exits 0 on warnings and hints; any word from it counts.
  report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate rejected the entry"
  [ -z "$report" ] || fail "desktop-file-validate: $report"

  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  if [ -z "$exec_program" ] || [ ! -x "$prefix/bin/$exec_program" ]; then
    fail "Exec=$exec_program is not in the prefix's bin"
  fi
  # The program names no application, so Qt takes the executable's name for the X11 window class.
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
  [ "$wm_class" = "$exec_program" ] || fail "StartupWMClass=$wm_class does not match the program $exec_program"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ "$icon" = "$id" ] || fail "Icon=$icon, expected $id"
fi

if [ -f "$metainfo" ]; then
  # Not even an info note (a missing content rating is one). Only pedantic mode has more to say: that the
  # reverse-DNS id has a capital, which is the id desktops already know the program by.
  report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $report"
  grep -E '^ *[EWI]:' <<<"$report" && fail "appstreamcli validate has remarks"
  # The installed tree as a whole: the launchable finds its desktop entry, the entry its icon.
  report=$(appstreamcli validate-tree --no-net "$prefix" 2>&1) || fail "appstreamcli validate-tree: $report"
  grep -E '^ *[EWI]:' <<<"$report" && fail "appstreamcli validate-tree has remarks"
fi

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed tree in order: program, desktop entry, 8 PNG sizes and the SVG icon, AppStream metadata"
