#!/usr/bin/env bash
# Whole processes side by side, best of N, in one run: harvix-extract on a dense dump, on a
# folder of such dumps and on sparse real text, against rg -o with a typical address regex
# piped into sort -u, and wc -l, which reads every byte once.
#   compare_batch.sh BUILD_BIN_DIR [DENSE_MB] [FOLDER_MB] [SPARSE_MB] [RUNS]
set -euo pipefail
bin=$1
dense_mb=${2:-500}
folder_mb=${3:-1000}
sparse_mb=${4:-1300}
runs=${5:-5}
distinct=$((dense_mb * 2400)) # 1.2 M distinct at 500 MB
work=${TMPDIR:-/tmp}/harvix-batch-bench
mkdir -p "$work"
dense=$work/dense-$dense_mb.txt
folder=$work/folder-$folder_mb
sparse=$work/sparse-$sparse_mb.txt
[[ -f $dense ]] || "$bin/bench_batch_corpus" "$dense" "$dense_mb" "$distinct"
[[ -d $folder ]] || "$bin/bench_batch_corpus" --folder "$folder" "$folder_mb" "$distinct" 1000
if [[ ! -f $sparse ]]; then
    # The machine's package changelogs and copyright files, repeated to the size.
    find /usr/share/doc -type f \( -name 'copyright' -o -name 'changelog*' \) ! -name '*.gz' \
        -exec cat {} + >"$work/sparse-one.txt"
    while [[ $(stat -c %s "$sparse" 2>/dev/null || echo 0) -lt $((sparse_mb * 1000000)) ]]; do
        cat "$work/sparse-one.txt" >>"$sparse"
    done
fi
regex='[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}'

best() { # best wall time in seconds of "$@" over $runs runs, and its peak RSS in MB
    local best=999999 peak=0
    for _ in $(seq "$runs"); do
        /usr/bin/time -f '%e %M' -o "$work/time" bash -c "$1" >/dev/null
        read -r wall kb <"$work/time"
        if awk -v a="$wall" -v b="$best" 'BEGIN{exit !(a<b)}'; then best=$wall; peak=$((kb / 1024)); fi
    done
    echo "$best $peak"
}

report() { # name bytes command
    local name=$1 bytes=$2 cmd=$3
    read -r wall peak < <(best "$cmd")
    local mbs
    mbs=$(awk -v b="$bytes" -v w="$wall" 'BEGIN{printf "%.0f", b/1e6/(w>0?w:0.001)}')
    printf '%-28s %8.2f s %8s MB/s %6s MB peak\n' "$name" "$wall" "$mbs" "$peak" >&2
    echo "$wall"
}

size() { du -sb "$1" | cut -f1; }

echo "dense dump: $(size "$dense") bytes" >&2
cat "$dense" >/dev/null
h=$(report "harvix-extract" "$(size "$dense")" "$bin/harvix-extract $dense")
r=$(report "rg -o | sort -u" "$(size "$dense")" "rg -o -a -N '$regex' $dense | LC_ALL=C sort -u")
awk -v h="$h" -v r="$r" 'BEGIN{printf "dense: harvix / (rg | sort -u) = %.3f\n", h/r}' >&2

echo "folder: $(size "$folder") bytes" >&2
find "$folder" -type f -exec cat {} + >/dev/null
h=$(report "harvix-extract -r" "$(size "$folder")" "$bin/harvix-extract -r $folder")
r=$(report "rg -o | sort -u" "$(size "$folder")" "rg -o -a -N '$regex' $folder | LC_ALL=C sort -u")
awk -v h="$h" -v r="$r" 'BEGIN{printf "folder: harvix / (rg | sort -u) = %.3f\n", h/r}' >&2

echo "sparse text: $(size "$sparse") bytes" >&2
cat "$sparse" >/dev/null
h=$(report "harvix-extract" "$(size "$sparse")" "$bin/harvix-extract $sparse")
w=$(report "wc -l" "$(size "$sparse")" "wc -l $sparse")
awk -v h="$h" -v w="$w" 'BEGIN{printf "sparse: harvix / wc -l = %.2f\n", h/w}' >&2
