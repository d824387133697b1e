#!/usr/bin/env bash
# Builds TORV and shows it on a bundled example table: the batch command's
# result list and files, then the desktop program when a display is present.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh build
echo "== building build/cli/torv and build/gui/torv-gui"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORV_BUILD_TESTS=OFF >/dev/null
cmake --build build

# The result files go into the build folder, beside the programs, not into
# examples/ or a temporary folder.
out=build/example
mkdir -p "$out"
echo "== build/cli/torv examples/iris.txt --target 5 --value 0 --numbers --out $out"
build/cli/torv examples/iris.txt --target 5 --value 0 --numbers --out "$out"
for f in Torv.txt ZnW.txt RImp.txt; do
  echo "== $out/$f (Windows-1251, shown as UTF-8)"
  iconv -f CP1251 -t UTF-8 "$out/$f"
done
echo "== done: torv found the terms of examples/iris.txt for X5 = 0 and wrote them to $out/"
echo "   (Torv.txt, ZnW.txt, RImp.txt); the programs are build/cli/torv and build/gui/torv-gui,"
echo "   README.md (Install) says how to install them"
if [ ! -x build/gui/torv-gui ]; then
  echo "== build/gui/torv-gui was not built (no Qt 6): the window is not started"
elif [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "== no display (neither DISPLAY nor WAYLAND_DISPLAY is set): the window is not started;"
  echo "   on a desktop, run: build/gui/torv-gui examples/iris.txt"
else
  echo "== starting the desktop program on examples/iris.txt: pick X5, value 0, Run"
  build/gui/torv-gui examples/iris.txt
fi
