#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the suite, the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short bounded run of each fuzz target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== suite"
# Release with GCC, the build type a packager or a benchmark builds, so it keeps compiling.
"$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release
ctest --test-dir "$root/build/release" --output-on-failure -j "$jobs" --timeout 600

echo "== suite under ASan + UBSan"
"$root/scripts/build.sh" asan -DCMAKE_BUILD_TYPE=Debug -DHARVIX_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs" --timeout 900

echo "== fuzz targets"
"$root/scripts/build.sh" fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARVIX_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
seconds=${HARVIX_FUZZ_SECONDS:-20}
shopt -s nullglob
for target in "$root"/build/fuzz/bin/fuzz_*; do
  name=$(basename "$target")
  corpus="$root/build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [[ -d "$root/fuzz/seeds/$name" ]] && seeds=("$root/fuzz/seeds/$name")
  echo "-- $name (${seconds}s)"
  "$target" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=10 -print_final_stats=0 \
    "$corpus" "${seeds[@]}" 2>"$root/build/fuzz/$name.log" || {
    tail -50 "$root/build/fuzz/$name.log"
    echo "fuzz target $name failed"
    exit 1
  }
done
echo "all tests passed"
