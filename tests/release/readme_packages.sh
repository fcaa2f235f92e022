#!/usr/bin/env bash
# The README's "From source" lists are what the build needs: the first apt-get line there is the set that
# scripts/install-deps.sh installs for building and starting (which a fresh Debian 12 shows to be enough),
# package for package, and the second adds what cpack needs to make the Debian package.
#
#   readme_packages.sh SOURCE_DIR
set -euo pipefail
source_dir=$1

# The apt-get lines of the section, one package a line, the first list and the second apart.
section=$(sed -n '/^### From source/,/^## /p' "$source_dir/README.md")
mapfile -t lines < <(grep -E '^sudo apt-get install ' <<<"$section")
if ((${#lines[@]} != 2)); then
  echo "FAIL: the README's From source section has ${#lines[@]} apt-get lines, not the build's and cpack's"
  exit 1
fi
words() { tr ' ' '\n' <<<"${1#sudo apt-get install }" | grep -v -e '^-' -e '^$' | sort; }

failures=0
build=$(words "${lines[0]}")
wanted=$(bash "$source_dir/scripts/install-deps.sh" --run --list | sort)
if [[ "$build" != "$wanted" ]]; then
  echo "FAIL: the README's build list and install-deps.sh --run differ (< README, > install-deps.sh):"
  diff <(echo "$build") <(echo "$wanted") || true
  failures=1
fi

# cpack runs dpkg-shlibdeps (dpkg-dev), which reads each file's type with file.
packaging=$(words "${lines[1]}")
for package in dpkg-dev file; do
  grep -qx "$package" <<<"$packaging" || { echo "FAIL: the README's cpack list lacks $package"; failures=1; }
done
tests=$(bash "$source_dir/scripts/install-deps.sh" --tests --list | sort)
for package in $packaging; do
  grep -qx "$package" <<<"$tests" ||
    { echo "FAIL: $package, in the README's cpack list, is not in install-deps.sh --tests"; failures=1; }
done
grep -q '`cups`' <<<"$section" || { echo "FAIL: the section does not say that printing needs cups"; failures=1; }

((failures == 0)) || exit 1
echo "README: the build list is install-deps.sh --run's $(wc -l <<<"$build") packages; cpack adds $(tr '\n' ' ' <<<"$packaging")"
