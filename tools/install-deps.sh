#!/usr/bin/env bash
# Installs the Debian 12 packages a task needs, through sudo when not run as
# root; installs nothing when all are present.
# Usage: tools/install-deps.sh [build|test|dev|quality]
#   build  build the programs, the Python package, their man pages and the
#          Debian packages
#   test   build and run the whole test suite (./run-tests.sh), the default
#   dev    also the sanitizer and fuzz runs of .ci/run and the screenshots
#   quality  also the held-out tables and their peers (bench/heldout/)
set -euo pipefail
build=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libcli11-dev
  qt6-base-dev qt6-svg-dev libgl-dev
  help2man dpkg-dev file
  python3-dev pybind11-dev
)
test=(
  "${build[@]}"
  python3 libgtest-dev libgmock-dev libbenchmark-dev
  desktop-file-utils appstream bash-completion zsh lintian
  python3-numpy python3-pandas python3-sklearn python3-pytest
)
dev=(
  "${test[@]}"
  clang libclang-rt-14-dev valgrind
  xvfb xauth imagemagick xdotool
)
quality=(
  "${test[@]}"
  r-base-core r-cran-mlbench r-cran-mass weka
)
case ${1:-test} in
build) packages=("${build[@]}") ;;
test) packages=("${test[@]}") ;;
dev) packages=("${dev[@]}") ;;
quality) packages=("${quality[@]}") ;;
*) echo "usage: $0 [build|test|dev|quality]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "$0: not root and no sudo: install as root: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
