#!/usr/bin/env bash
# Installs, on Debian 12, whatever the build and the tests need and is not there yet.
# A second run finds everything present and returns at once.
#   scripts/install-deps.sh           the native build and its tests
#   scripts/install-deps.sh --arm64   also the arm64 cross build (scripts/arm64.sh): the cross compiler,
#                                     qemu and the arm64 libraries, installed beside the native ones
set -euo pipefail

packages=(
  cmake g++ make pkg-config git
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev
  fonts-liberation2 fontconfig
  googletest libgtest-dev
  xvfb xauth x11-utils xdotool libx11-dev libxdamage-dev
  cups cups-client cups-filters cups-ipp-utils poppler-utils libcups2-dev
  clang libclang-rt-14-dev
  desktop-file-utils appstream
  dpkg-dev file lintian devscripts
  dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  orca dbus-x11 openbox speech-dispatcher espeak-ng speech-dispatcher-espeak-ng locales
  libmpfr-dev python3-gmpy2
)
arm64=false
if [[ "${1:-}" == "--arm64" ]]; then
  arm64=true
  packages+=(
    g++-aarch64-linux-gnu qemu-user-static
    libmpfr-dev:arm64 libgtest-dev:arm64 qt6-base-dev:arm64 qt6-svg-dev:arm64 libgl-dev:arm64 libcups2-dev:arm64
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  # The arm64 build links the arm64 libraries, installed beside the native ones (multiarch).
  if $arm64 && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    "${sudo_cmd[@]}" dpkg --add-architecture arm64
  fi
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update -q
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
fi
