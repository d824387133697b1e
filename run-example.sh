#!/usr/bin/env bash
# Builds TORV and shows it on a bundled example table: the batch command's
# result list and files, then the desktop program when a display is present.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORV_BUILD_TESTS=OFF >/dev/null
cmake --build build

out=$(mktemp -d)
echo "== torv examples/iris.txt --target 5 --value 0 --numbers --out $out"
build/cli/torv examples/iris.txt --target 5 --value 0 --numbers --out "$out"
for f in Torv.txt ZnW.txt RImp.txt; do
  echo "== $out/$f (Windows-1251, shown as UTF-8)"
  iconv -f CP1251 -t UTF-8 "$out/$f"
done
if [ -x build/gui/torv-gui ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "== starting the desktop program on examples/iris.txt: pick X5, value 0, Run"
  build/gui/torv-gui examples/iris.txt
fi
