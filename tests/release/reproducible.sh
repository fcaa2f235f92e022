#!/usr/bin/env bash
# Builds the Debian package twice from two clones of the source, as the packaging commands build it, and
# compares the two byte for byte. The second build differs in all a builder's machine may: another folder
# at another depth, its build folder outside the clone, a clock three days on (faketime), umask 077
# instead of 022, another language, character set and time zone; neither has SOURCE_DATE_EPOCH in its
# environment. On a difference it names the files that differ and shows diffoscope's account of them.
#
#   reproducible.sh SOURCE_DIR CMAKE CPACK
# Tracked changes not yet committed are applied to both clones. SOLVAREN_JOBS sets the builds' jobs.
set -euo pipefail
source_dir=$1
cmake=$2
cpack=$3
jobs=${SOLVAREN_JOBS:-$(nproc)}

for tool in git faketime dpkg-deb cmp; do
  command -v "$tool" >/dev/null || { echo "$tool missing (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# clone FOLDER: the committed source, with the tracked changes of the working tree on top.
clone() {
  git clone -q "$source_dir" "$1"
  git -C "$source_dir" diff HEAD --binary >"$work/changes.diff"
  if [ -s "$work/changes.diff" ]; then git -C "$1" apply "$work/changes.diff"; fi
}
# package SOURCE BUILD: configure, build and package in Release without the tests, as the README does.
package() {
  "$cmake" -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$2.log" 2>&1 &&
    "$cmake" --build "$2" -j"$jobs" >>"$2.log" 2>&1 &&
    "$cpack" -G DEB --config "$2/CPackConfig.cmake" -B "$2" >>"$2.log" 2>&1 ||
    { tail -n 40 "$2.log"; echo "FAIL: the build in $2 failed"; exit 1; }
}

first_source=$work/one/solvaren
first_build=$first_source/build-release
second_source=$work/second/place/further/down/src
second_build=$work/elsewhere/out
mkdir -p "$work/one" "$work/second/place/further/down" "$work/elsewhere"

(
  umask 022
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
  unset SOURCE_DATE_EPOCH
  clone "$first_source"
  package "$first_source" "$first_build"
)
(
  umask 077
  # Qt's tools read the language from LANG; the C library's characters are plain ASCII instead of UTF-8.
  unset LC_ALL
  export LANG=fr_FR.UTF-8 LC_CTYPE=POSIX TZ=Pacific/Kiritimati
  unset SOURCE_DATE_EPOCH
  clone "$second_source"
  # The clock of the whole build, every tool's, three days on.
  export -f package
  export cmake cpack jobs
  faketime -f +3d bash -c 'package "$0" "$1"' "$second_source" "$second_build"
)

deb=solvaren_1.0-1_amd64.deb
first=$first_build/$deb
second=$second_build/$deb
for file in "$first" "$second"; do
  [ -f "$file" ] || { echo "FAIL: no $file"; exit 1; }
done
echo "first:  $(sha256sum <"$first" | cut -d' ' -f1)  $first"
echo "second: $(sha256sum <"$second" | cut -d' ' -f1)  $second"
if cmp -s "$first" "$second"; then
  echo "passed: the two packages are the same, byte for byte"
  exit 0
fi

echo "FAIL: the two packages differ"
dpkg-deb -x "$first" "$work/first-root"
dpkg-deb -x "$second" "$work/second-root"
(cd "$work/first-root" && find . -type f | sort) | while read -r file; do
  cmp -s "$work/first-root/$file" "$work/second-root/$file" || echo "  differs: ${file#.}"
done
if command -v diffoscope >/dev/null; then
  timeout 300 diffoscope --text - --max-text-report-size 20000 "$first" "$second" | head -n 200 || true
else
  echo "diffoscope missing (scripts/install-deps.sh installs it): no account of the difference"
fi
exit 1
