#!/usr/bin/env bash
# Installs what is missing, builds Harvix and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The same flavour the test command builds, so neither rebuilds the other's work.
"$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release
if [[ -x "$root/build/release/bin/harvix" ]]; then
  exec "$root/build/release/bin/harvix" "$@"
fi
exec "$root/build/release/bin/harvix-extract" --help
