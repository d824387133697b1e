#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests, the desktop program,
# the Debian packages and the Python package need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config python3
  nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libgl-dev
  clang libclang-rt-14-dev valgrind
  xvfb xauth imagemagick
  help2man desktop-file-utils bash-completion dpkg-dev file
  python3-dev pybind11-dev python3-numpy python3-pandas python3-sklearn python3-pytest
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
