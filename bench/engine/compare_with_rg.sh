#!/usr/bin/env bash
# Whole-process comparison on one large generated file: harvix-extract against ripgrep with a
# typical e-mail regular expression piped into sort -u.
#   compare_with_rg.sh BUILD_BIN_DIR [MB]
set -euo pipefail
bin=$1
mb=${2:-1000}
file=${TMPDIR:-/tmp}/harvix-compare-$mb.txt
[[ -f $file ]] || "$bin/bench_engine" --write "$file" "$mb"
regex='[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}'

cat "$file" >/dev/null # both start from a warm page cache
TIMEFORMAT='%R s wall, %U s user, %S s sys'
echo "harvix-extract:"
time "$bin/harvix-extract" "$file" >/dev/null
echo "rg -o | sort -u:"
time (rg -o -a --no-line-number "$regex" "$file" | LC_ALL=C sort -u >/dev/null)
echo "unique addresses: harvix $("$bin/harvix-extract" --count "$file"), rg $(rg -o -a -N "$regex" "$file" | LC_ALL=C sort -u | wc -l)"
