#!/usr/bin/env bash
# Times the analyser on a generated program of 15 000 functions in 300 files:
# the scan against `cat` of the same files, and each group of reports.
# Then the -XMODERN reader on real code (bench/fidelity.sh): how many definitions it finds, and
# what it costs.
set -euo pipefail
bench=$(realpath "$(dirname "$0")")
build=$(realpath "${1:-build}")
kav="$build/kav"
corpus=$(mktemp -d /tmp/kav-bench-XXXXXX)
trap 'rm -rf "$corpus"' EXIT

"$build/item_tables_bench"
"$build/corpus_generator" "$corpus/src" 15000 300
size=$(cat "$corpus"/src/*.lsp | wc -c)
echo "corpus: $(ls "$corpus"/src | wc -l) files, $size bytes"

start=$(date +%s.%N); cat "$corpus"/src/*.lsp >/dev/null; end=$(date +%s.%N)
echo "cat of the files: $(echo "($end - $start) * 1000" | bc -l | cut -c1-6) ms"

for i in 1 2 3; do "$build/scan_bench" "$corpus/src"; done

cd "$corpus/src"
timed() {
  local label=$1; shift
  local start end
  start=$(date +%s.%N)
  "$kav" "$@" '*.lsp' </dev/null >"$corpus/out.txt" 2>/dev/null
  end=$(date +%s.%N)
  local analysis
  analysis=$(grep 'time for analysis' "$corpus/out.txt" | awk '{print $NF}')
  printf '%-34s total %7.0f ms   (analysis phase %s, output phase %s)\n' "$label" \
    "$(echo "($end - $start) * 1000" | bc -l)" "$analysis" \
    "$(grep 'time for output' "$corpus/out.txt" | awk '{print $NF}')"
}
timed "both passes, no output file (-N)" -time -N
timed "call tree" -time
timed "call tree with -R" -time -R
timed "all output-file reports" -time -u -c -Z -z -n -na -y -C

"$bench/fidelity.sh" "$build" "$corpus/src"
