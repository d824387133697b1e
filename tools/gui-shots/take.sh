#!/usr/bin/env bash
# Takes docs/model-window.png and docs/model-overview.png on a virtual X
# server: the form and the model window after a run on examples/iris.txt.
# Usage: tools/gui-shots/take.sh [BUILD_DIR]   (default build)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target gui_shots
xvfb-run --auto-servernum --server-args="-screen 0 1440x760x24" \
  "$build/tools/gui-shots/gui_shots" "$root/examples/iris.txt" "$root/docs"
