#!/usr/bin/env bash
# The same program on arm64: cross-builds SOLVAREN for arm64 in build-arm64 with Debian's cross compiler
# against an arm64 system tree unpacked in build-arm64/sysroot (scripts/arm64-sysroot.sh), runs the core's
# tests and the fuzz target's checks there under qemu (unpacked in build-arm64/qemu, run by its path), and
# compares with the native build: the results of a sample of entries spread over the whole range, digit for
# digit, also with a reference computed step by step with gmpy2, and the main window rendered offscreen,
# pixel for pixel.
# Then makes the arm64 Debian package, runs lintian on it and starts the packaged program under qemu.
# Stops at the first difference.
#   scripts/arm64.sh [NATIVE-BUILD]        default build-tests, built with the tests (scripts/test.sh)
#   scripts/arm64.sh --all [NATIVE-BUILD]  the same, with every entry a user can make (10,608,000 at four
#                                          activity levels; about two hours of processor time under qemu,
#                                          shared among the jobs)
# SOLVAREN_JOBS sets the parallel jobs of the build (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

every=37
if [[ "${1:-}" == "--all" ]]; then
  every=1
  shift
fi
native=$(realpath "${1:-build-tests}")
jobs=${SOLVAREN_JOBS:-$(nproc)}
build=${SOLVAREN_ARM64_BUILD:-build-arm64}
out=$build/test-output

bash scripts/install-deps.sh --tests
bash scripts/arm64-sysroot.sh "$build"
sysroot=$(realpath "$build/sysroot")
qemu=("$(realpath "$build/qemu/usr/bin/qemu-aarch64-static")" -L "$sysroot")
# qemu finds the tree's files for what a program opens, not for what it only asks after: Qt, which asks
# whether its plugin folder exists before it looks inside, is told where it is.
qemu_qt=(env QT_PLUGIN_PATH="$sysroot/usr/lib/aarch64-linux-gnu/qt6/plugins" "${qemu[@]}")
arm64=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" -DSOLVAREN_ARM64_SYSROOT="$sysroot"
  -DSOLVAREN_QEMU_AARCH64="${qemu[0]}")
for helper in tests/arch/results_table tests/arch/render_main_window tools/render-icon assets/pack-pixels; do
  if [[ ! -x $native/$helper ]]; then
    echo "arm64: $native/$helper is missing: build the native tests first (scripts/test.sh --quick)" >&2
    exit 1
  fi
done

cmake -S . -B "$build" "${arm64[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLVAREN_WERROR=ON -DBUILD_TESTING=ON -DSOLVAREN_HOST_TOOLS="$native" \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
# The program and what its package installs, the core's tests and the two comparison programs; the other
# tests need X, a print server or a screen reader of their own and stay with the native build.
core_tests=$(cd tests/core && ls test_*.cpp | sed 's/^/core_/; s/\.cpp$//')
# shellcheck disable=SC2086
cmake --build "$build" -j"$jobs" --target solvaren solvaren_printing solvaren_icons solvaren_man_page \
  solvaren_package_doc $core_tests results_table render_main_window
mkdir -p "$out"

echo "arm64: the core's tests under qemu"
(cd "$build" && ctest --output-on-failure -j"$jobs" -R '^core\.')

echo "arm64: the fuzz target's checks under qemu, on the inputs the native fuzzing kept (or its seeds)"
cmake -S fuzz -B "$build/fuzz" "${arm64[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLVAREN_WERROR=ON >/dev/null
cmake --build "$build/fuzz" -j"$jobs"
inputs=fuzz/corpus
if [[ -d build-fuzz/corpus ]]; then inputs=build-fuzz/corpus; fi
find "$inputs" -type f -print0 | xargs -0 "${qemu[@]}" "$build/fuzz/fuzz_entries"

# The range in as many stretches as there are jobs, each at once natively and under qemu; the reference
# reads the arm64 results and hashes what it read, to compare with the native results' hash.
echo "arm64: results of every ${every}th entry, native and arm64, in $jobs parts"
rm -f "$out"/results-*
pids=()
for ((part = 0; part < jobs; part++)); do
  ("$native/tests/arch/results_table" --every "$every" --part "$part/$jobs" | sha256sum | cut -d' ' -f1 \
    >"$out/results-$part-native.sha256") &
  pids+=($!)
  ("${qemu[@]}" "$build/tests/arch/results_table" --every "$every" --part "$part/$jobs" |
    /usr/bin/python3 tests/arch/reference.py --sha256 "$out/results-$part-arm64.sha256" - \
      >"$out/results-$part-reference.txt") &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
cat "$out"/results-*-reference.txt
if ((status != 0)); then
  echo "arm64: the arm64 results differ from the reference (or a part failed)" >&2
  exit 1
fi
for ((part = 0; part < jobs; part++)); do
  if ! cmp -s "$out/results-$part-native.sha256" "$out/results-$part-arm64.sha256"; then
    echo "arm64: the results of part $part differ from the native build's" >&2
    exit 1
  fi
done
echo "arm64: identical to the native build's results, part by part"

echo "arm64: the main window rendered offscreen, native and arm64"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
render=(env QT_QPA_PLATFORM=offscreen LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 XDG_RUNTIME_DIR="$runtime")
"${render[@]}" "$native/tests/arch/render_main_window" "$out/programme-native"
"${render[@]}" "${qemu_qt[@]}" "$build/tests/arch/render_main_window" "$out/programme-arm64"
if ! cmp "$out/programme-native.argb" "$out/programme-arm64.argb"; then
  echo "arm64: the main window differs from the native rendering ($out/programme-*.png)" >&2
  exit 1
fi
echo "arm64: the main window is identical pixel for pixel ($out/programme-arm64.png)"

echo "arm64: the Debian package"
rm -f "$build"/solvaren_*_arm64.deb
# dpkg-shlibdeps finds the arm64 libraries in the tree, and what their packages say their dependants need
# in the tree's DEBIAN folder.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build" \
  -D "CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS=$sysroot/usr/lib/aarch64-linux-gnu;$sysroot/lib/aarch64-linux-gnu" \
  >"$build/cpack.log" 2>&1 || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/solvaren_*_arm64.deb)
dpkg-deb --field "$deb" Package Architecture Depends
lintian --fail-on error "$deb"
echo "arm64: $deb made, lintian finds no error"

# The packaged program itself starts on arm64: unpacked and run under qemu, offscreen, it is still running
# when it is ended.
unpacked=$(mktemp -d)
trap 'rm -rf "$runtime" "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
status=0
env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" timeout 5 "${qemu_qt[@]}" "$unpacked/usr/bin/solvaren" || status=$?
if ((status != 124)); then
  echo "arm64: the packaged program ended by itself with status $status" >&2
  exit 1
fi
echo "arm64: the packaged program runs under qemu"
