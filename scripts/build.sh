#!/usr/bin/env bash
# Configures and builds one flavour of the tree: build.sh NAME [cmake options...]
# Warnings are errors here (developers and CI), not in a plain cmake build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=$1
shift
cmake -S "$root" -B "$root/build/$name" -G Ninja -DHARVIX_WERROR=ON "$@" >/dev/null
cmake --build "$root/build/$name" -j "$(nproc)"
