#!/usr/bin/env bash
# Whole processes on generated files: one run over all files against shard runs joined with
# --merge, and the output formats side by side; wall time and peak memory of each.
#   merge_shards.sh BUILD_BIN_DIR [DISTINCT_ADDRESSES] [FILES]
set -euo pipefail
bin=$1
distinct=${2:-1200000}
files=${3:-8}
dir=${TMPDIR:-/tmp}/harvix-merge-bench-$distinct-$files
extract=$bin/harvix-extract

if [[ ! -d $dir ]]; then
  mkdir -p "$dir"
  # Each address occurs five times, spread over the files, among JSON-ish decoy text.
  awk -v n="$distinct" -v f="$files" -v d="$dir" 'BEGIN {
    srand(7)
    for (i = 0; i < 5 * n; i++) {
      a = int(rand() * n)
      printf "{\"id\":%d,\"user\":\"user%d@host%d.example.com\",\"ver\":\"4.17.21\"}\n", i, a, a % 977 \
        > sprintf("%s/part-%03d.log", d, i % f)
    }
  }'
fi
cat "$dir"/part-* >/dev/null # a warm page cache for every run

measure() { # label, command...
  local label=$1
  shift
  /usr/bin/time -f "%e s wall, %U s user, %S s sys, %M kB peak" -o "$dir/time" "$@" >/dev/null
  printf '%-28s %s\n' "$label" "$(cat "$dir/time")"
}

echo "$(du -ch "$dir"/part-* | tail -1 | cut -f1) in $files files, $distinct distinct addresses"
for format in list csv json domains; do
  measure "one run --format $format" "$extract" --format "$format" -o "$dir/one.$format" "$dir"/part-*
done
half=$((files / 2))
parts=("$dir"/part-*)
measure "shard 1 --format json" "$extract" --format json -o "$dir/s1.json" "${parts[@]:0:half}"
measure "shard 2 --format json" "$extract" --format json -o "$dir/s2.json" "${parts[@]:half}"
for format in csv json; do
  measure "--merge --format $format" "$extract" --merge --format "$format" \
    -o "$dir/merged.$format" "$dir/s1.json" "$dir/s2.json"
  cmp -s "$dir/merged.$format" "$dir/one.$format" && echo "  same bytes as one run" ||
    echo "  DIFFERENT from one run"
done
echo "result sizes: json $(du -h "$dir/one.json" | cut -f1), csv $(du -h "$dir/one.csv" | cut -f1)"
