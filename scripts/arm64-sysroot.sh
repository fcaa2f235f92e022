#!/usr/bin/env bash
# Makes what the arm64 build needs inside its build folder, and nothing outside it: an arm64 system tree
# (a sysroot) unpacked from Debian's arm64 packages, and qemu's user-mode emulator unpacked from Debian's
# qemu-user-static. Both come from the machine's own Debian archive, read through an apt state of the folder's
# own: the machine's dpkg learns no second architecture, none of its packages is installed or upgraded, and
# qemu, never installed, registers no binfmt handler; the build runs it by its path.
#   scripts/arm64-sysroot.sh FOLDER     makes FOLDER/sysroot and FOLDER/qemu/qemu-aarch64-static
# A second run with the same package list finds them made and returns at once.
set -euo pipefail
folder=$(realpath -m "$1")
sysroot=$folder/sysroot
state=$folder/apt
qemu_root=$folder/qemu

# The development files the program, its tests and its package link against, with all they depend on.
packages=(libc6-dev libstdc++-12-dev qt6-base-dev qt6-svg-dev libgl-dev libcups2-dev libmpfr-dev libgtest-dev)
stamp="${packages[*]}"
if [[ -f $sysroot/.made && "$(cat "$sysroot/.made")" == "$stamp" && -x $qemu_root/usr/bin/qemu-aarch64-static ]]; then
  exit 0
fi

rm -rf "$sysroot" "$state" "$qemu_root"
mkdir -p "$state/lists/partial" "$state/archives/partial" "$state/native/archives/partial" "$sysroot" "$qemu_root"
: >"$state/status"
# The machine's sources and keys; everything apt writes goes into the folder. Run as root, apt would hand
# the downloads to its _apt user, which may not enter a user's build folder.
apt=(apt-get -q -o Dir::State="$state" -o Dir::State::Lists="$state/lists" -o Dir::State::status="$state/status"
  -o Dir::Cache="$state" -o Dir::Cache::Archives="$state/archives" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
  -o APT::Sandbox::User="$(id -un)" -o Debug::NoLocking=1
  -o APT::Architecture=arm64 -o APT::Architectures::=arm64 -o APT::Architectures::=amd64)
echo "arm64: reading the archive's arm64 package lists into $state"
"${apt[@]}" update >"$state/update.log" 2>&1 || { cat "$state/update.log"; exit 1; }

echo "arm64: downloading the arm64 libraries and unpacking them into $sysroot"
"${apt[@]}" install -y -d --no-install-recommends "${packages[@]}" >"$state/download.log" 2>&1 ||
  { cat "$state/download.log"; exit 1; }
grep -E '^(Need to get|After this operation)' "$state/download.log" || true
# What each library package says its dependants need (its shlibs and symbols), gathered into the tree's
# DEBIAN folder, where dpkg-shlibdeps looks for the libraries it finds there.
mkdir -p "$sysroot/DEBIAN"
: >"$sysroot/DEBIAN/shlibs"
: >"$sysroot/DEBIAN/symbols"
control=$state/control
for deb in "$state"/archives/*.deb; do
  dpkg-deb -x "$deb" "$sysroot"
  rm -rf "$control"
  dpkg-deb -e "$deb" "$control"
  [[ -f $control/shlibs ]] && cat "$control/shlibs" >>"$sysroot/DEBIAN/shlibs"
  [[ -f $control/symbols ]] && cat "$control/symbols" >>"$sysroot/DEBIAN/symbols"
done
rm -rf "$control"
# The tree's fonts and their configuration would hide the machine's under qemu, whose windows must be
# drawn with the very fonts of the native build they are compared with.
rm -rf "$sysroot/etc/fonts" "$sysroot/usr/share/fonts"

echo "arm64: downloading qemu-user-static (amd64) and unpacking it into $qemu_root"
(cd "$state/native/archives" && "${apt[@]}" download qemu-user-static:amd64 >"$state/qemu.log" 2>&1) ||
  { cat "$state/qemu.log"; exit 1; }
dpkg-deb -x "$state"/native/archives/qemu-user-static_*.deb "$state/qemu-all"
# Of its emulators, arm64's alone.
mkdir -p "$qemu_root/usr/bin"
mv "$state/qemu-all/usr/bin/qemu-aarch64-static" "$qemu_root/usr/bin/"
rm -rf "$state/qemu-all"
rm -f "$state"/archives/*.deb "$state"/native/archives/*.deb
echo "$stamp" >"$sysroot/.made"
du -sh "$sysroot" "$qemu_root"
