#!/usr/bin/env bash
# Makes the Debian packages of the build as cpack does and checks them: the
# batch command's package needs no toolkit, the window's depends on it, each
# description starts with what the program does, every file has the same
# time, and lintian --pedantic finds no error and no warning.
# Usage: PackageTest.sh BUILD_DIR WORK_DIR VERSION WITH_GUI
set -euo pipefail
build=$1 work=$2 version=$3 with_gui=$4
rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }

packages=(torv)
[ "$with_gui" = 1 ] && packages+=(torv-gui)
# The Python package, where the build has it.
[ -f "$build/python/torv/__init__.py" ] && packages+=(python3-torv)
failed=0
complain() { echo "$*"; failed=1; }
for package in "${packages[@]}"; do
  deb=$work/${package}_${version}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || { complain "no package $deb"; continue; }
  [ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || complain "$deb is not the package $package"
  # sed reads the whole text: head would close the pipe early, and dpkg-deb's
  # broken pipe would end the script under pipefail without a word.
  summary=$(dpkg-deb -f "$deb" Description | sed -n 1p)
  [[ ${summary,,} != "${package,,}"* ]] || complain "$package: the description starts with its name: $summary"
  contents=$(dpkg-deb -c "$deb")
  times=$(awk '{print $4, $5}' <<<"$contents" | sort -u)
  [ "$(wc -l <<<"$times")" -eq 1 ] || complain "$package: its files have different times: $times"
  grep -q "/usr/share/doc/$package/copyright$" <<<"$contents" || complain "$package has no copyright file"
done
depends=$(dpkg-deb -f "$work/torv_${version}_"*.deb Depends)
[[ $depends != *libqt* && $depends != *libx11* ]] || complain "torv depends on the toolkit: $depends"
if [ "$with_gui" = 1 ]; then
  depends=$(dpkg-deb -f "$work/torv-gui_${version}_"*.deb Depends)
  [[ $depends == *"torv (= $version)"* ]] || complain "torv-gui does not depend on torv $version: $depends"
fi
# Every package cpack made, these two and any other.
said=$(lintian --pedantic "$work"/*.deb 2>/dev/null) || true
grep -E '^(E|W):' <<<"$said" && complain "lintian --pedantic reports the errors and warnings above"
exit $failed
