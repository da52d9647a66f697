#!/usr/bin/env bash
# Real text for bench_open_file: this machine's package changelogs and copyright files,
# concatenated (compressed changelogs unpacked), in a stable order. Usage: make_doc_corpus.sh OUT
set -euo pipefail
out=${1:?usage: make_doc_corpus.sh OUT}
cd /usr/share/doc
{
  find . -name 'changelog*.gz' -type f -print0 | sort -z | xargs -0 zcat -f
  find . -name 'changelog*' ! -name '*.gz' -type f -print0 | sort -z | xargs -0 cat
  find . -name copyright -type f -print0 | sort -z | xargs -0 cat
} >"$out"
echo "$out: $(stat -c %s "$out") bytes, $(wc -l <"$out") lines"
