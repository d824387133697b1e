#!/usr/bin/env bash
# Builds the libFuzzer targets (clang 14) and runs each from its seed corpus
# for a bounded time; a crash, a broken property or a leak fails the run.
# FUZZ_SECONDS sets the whole budget (default 60), shared among the targets;
# the seed corpora are never written, each run grows a temporary copy.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz
budget=${FUZZ_SECONDS:-60}
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DTORV_BUILD_GUI=OFF -DTORV_BUILD_TESTS=OFF -DTORV_BUILD_FUZZ=ON -DTORV_BUILD_PYTHON=OFF >/dev/null
cmake --build "$build"

mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz-smoke: no fuzz targets were built (the compiler lacks -fsanitize=fuzzer)" >&2
  exit 1
fi
seconds=$(( budget / ${#targets[@]} ))
[ "$seconds" -ge 1 ] || seconds=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
  name=$(basename "$target")
  name=${name#fuzz_}
  corpus="$work/$name"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$name" ]; then
    cp -r "fuzz/corpus/$name/." "$corpus/"
  fi
  echo "fuzz-smoke: $name for ${seconds}s"
  (cd "$work" && "$OLDPWD/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -max_len=4096 -print_final_stats=1 "$corpus") 2>"$work/$name.log" || {
    tail -n 60 "$work/$name.log" >&2
    mkdir -p "$build/crashes"
    cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$build/crashes/" 2>/dev/null || true
    echo "fuzz-smoke: $name failed; the failing input is kept in $build/crashes/" >&2
    echo "  (replay it with: $target $build/crashes/<file>)" >&2
    exit 1
  }
  grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$work/$name.log" | sed "s/^/fuzz-smoke: $name /"
done
