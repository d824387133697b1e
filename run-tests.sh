#!/usr/bin/env bash
# Builds TORV with its tests and its benchmarks (built, so that they keep
# building; not run) and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORV_BUILD_BENCH=ON >/dev/null
cmake --build build-tests
QT_QPA_PLATFORM=offscreen ctest --test-dir build-tests --output-on-failure -j"$(nproc)"
