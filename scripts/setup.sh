#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need,
# but only those that are missing, so a second run costs nothing.
set -euo pipefail

PACKAGES=(g++ cmake make pkg-config libncurses-dev libgtest-dev libgmock-dev
          libbenchmark-dev libpng-dev libsixel-dev console-setup-linux tmux
          faketime ncdu time)
# The reader of scan files (ncdu's JSON export format).
PACKAGES+=(rapidjson-dev)
# gdu, whose exports the import tests read beside ncdu's.
PACKAGES+=(gdu)
# clang and its libFuzzer for make fuzz; the tests' replay of the fuzz
# corpora takes one header from clang.
PACKAGES+=(clang libclang-rt-14-dev)
# The lint of the manual pages.
PACKAGES+=(mandoc)
# The test in a real terminal emulator: xterm on a virtual X display, keys
# typed with xdotool, screenshots with xwd; xterm's default bitmap font.
PACKAGES+=(xvfb xfonts-base xterm xdotool x11-apps)
# `setup.sh deb`: also the tools of `make deb` (the Debian package), which
# make run and make test never need.
if [ "${1:-}" = deb ]; then
  PACKAGES+=(debhelper devscripts lintian)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
