#!/usr/bin/env bash
# Times the analyser: each pass over a generated program of 15 000 functions in 300 files, in
# MB/s; the whole run beside universal-ctags and cat on that program and on two real ones, with
# the output phase, the peak memory and the digests of the output (bench/speed.sh); the cases
# that must grow linearly (bench/scaling.sh), and the -XMODERN reader on real code
# (bench/fidelity.sh): how many definitions it finds, and what it costs.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-build}")
corpus=$(mktemp -d /tmp/kav-bench-XXXXXX)
trap 'rm -rf "$corpus"' EXIT

"$build/item_tables_bench"
"$build/corpus_generator" "$corpus/src" 15000 300
size=$(cat "$corpus"/src/*.lsp | wc -c)
echo "corpus: $(ls "$corpus"/src | wc -l) files, $size bytes"

for i in 1 2 3; do "$build/scan_bench" "$corpus/src"; done

"$here/speed.sh" "$build" "$corpus/src"
"$here/scaling.sh" "$build"
"$here/fidelity.sh" "$build" "$corpus/src"
