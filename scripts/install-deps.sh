#!/usr/bin/env bash
# Installs, on Debian 12, the packages a command needs and the machine lacks; a second run finds them all
# present and returns at once. Only native packages are installed, without their recommendations.
#   scripts/install-deps.sh [--run]   building the program and starting it (scripts/run.sh)
#   scripts/install-deps.sh --tests   that, and what the suite, the fuzzer, the sanitizer pass, the package
#                                     checks and the arm64 step run (scripts/test.sh)
#   scripts/install-deps.sh ... --list  prints the set, one package a line, and installs nothing
# The arm64 step installs nothing of arm64: its libraries and qemu are unpacked in its own build folder
# (scripts/arm64.sh).
set -euo pipefail

run=(
  # the build tools
  cmake g++ make pkg-config
  # the libraries the program links, with their development files
  qt6-base-dev qt6-svg-dev libgl-dev libmpfr-dev libcups2-dev
  # what the program reads at run time: the fonts it is laid out in, Qt's own texts in French
  fonts-liberation2 fontconfig qt6-translations-l10n
)

tests=(
  "${run[@]}"
  # the test frameworks
  googletest libgtest-dev
  # the virtual X screen and the tools that drive and read it
  xvfb xauth x11-utils xdotool libx11-dev libxdamage-dev
  # the private print server and the tools that read the printed page
  cups cups-client cups-filters cups-ipp-utils poppler-utils
  # the fuzzer and the sanitizers' runtime
  clang libclang-rt-14-dev
  # the desktop entry's and the metadata's validators
  desktop-file-utils appstream
  # making and checking the Debian package
  dpkg-dev file lintian devscripts
  # the screen reader's session: the accessibility bus, Orca, its speech and the French locale
  dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  orca dbus-x11 openbox speech-dispatcher espeak-ng speech-dispatcher-espeak-ng locales
  # the desktop's theme, under which the windows are checked too
  qt6-gtk-platformtheme adwaita-qt6
  # the reproducible-build check: two clones built and compared, one of them at another date
  git diffoscope-minimal faketime
  # the reference computation of the formulas
  python3-gmpy2
  # the arm64 step: the cross compiler (a native package); the arm64 libraries and qemu are only
  # downloaded, with apt's own tools, into the step's build folder
  g++-aarch64-linux-gnu
)

packages=("${run[@]}")
list=false
for arg in "$@"; do
  case "$arg" in
  --run) packages=("${run[@]}") ;;
  --tests) packages=("${tests[@]}") ;;
  --list) list=true ;;
  *)
    echo "usage: scripts/install-deps.sh [--run | --tests] [--list]" >&2
    exit 2
    ;;
  esac
done
if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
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
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update -q
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q \
    --no-install-recommends "${missing[@]}"
fi
