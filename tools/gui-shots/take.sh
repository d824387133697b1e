#!/usr/bin/env bash
# Takes docs/model-window.png, model-overview.png, rule-table.png,
# picture-tooltip.png and class-mode.png on a virtual X server: the form
# and the model window after runs on examples/iris.txt.
# Usage: tools/gui-shots/take.sh [BUILD_DIR]   (default build)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target gui_shots
# The runs write their result files beside the table: a copy keeps them out of examples/.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/examples/iris.txt" "$work/iris.txt"
xvfb-run --auto-servernum --server-args="-screen 0 1440x800x24" \
  "$build/tools/gui-shots/gui_shots" "$work/iris.txt" "$root/docs"
