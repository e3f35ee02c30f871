#!/usr/bin/env bash
# Times the analyser on a generated program of 15 000 functions in 300 files:
# the scan against `cat` of the same files, and each group of reports; the call tree alone and
# with the HTML pages and the RTF help source beside it. Then the cases that must grow
# linearly (bench/scaling.sh), and the -XMODERN reader on real code (bench/fidelity.sh): how
# many definitions it finds, and what it costs.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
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
# The best of three runs: other work on the machine only ever slows a run down. Each run
# starts alike: the outputs of the run before it removed and written back to the disk, so that
# no run waits for the write-back of another run's files.
timed() {
  local label=$1; shift
  local start end ms best=""
  for run in 1 2 3; do
    rm -f KAV.LST KAV*.HTM KAV.RTF KAV.HPJ
    sync
    start=$(date +%s.%N)
    "$kav" "$@" '*.lsp' </dev/null >"$corpus/out.$run.txt" 2>/dev/null
    end=$(date +%s.%N)
    ms=$(echo "($end - $start) * 1000" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$ms < $best" | bc -l)" = 1 ]; then best=$ms; cp "$corpus/out.$run.txt" "$corpus/out.txt"; fi
  done
  printf '%-44s total %7.0f ms   (analysis phase %s, output phase %s)\n' "$label" "$best" \
    "$(grep 'time for analysis' "$corpus/out.txt" | awk '{print $NF}')" \
    "$(grep 'time for output' "$corpus/out.txt" | awk '{print $NF}')"
}
timed "both passes, no output file (-N)" -time -N
timed "call tree" -time
timed "call tree with the HTML pages (-HTML)" -time -HTML
timed "call tree with the RTF source (-RTF)" -time -RTF
timed "call tree with -R" -time -R
timed "all output-file reports" -time -u -c -Z -z -n -na -y -C

# The exporter over the database of the corpus, each format the best of three runs.
"$kav" -N -G '*.lsp' </dev/null >/dev/null 2>&1
echo "database: $(($(stat -c %s ZORFS.DBF) / 96)) names, $(($(stat -c %s ZORFE.DBF) / 17)) call and definition rows"
for format in dot json ctags etags; do
  best=""
  for run in 1 2 3; do
    start=$(date +%s.%N)
    "$build/kavx" "$format" </dev/null >"$corpus/export.$format"
    end=$(date +%s.%N)
    ms=$(echo "($end - $start) * 1000" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$ms < $best" | bc -l)" = 1 ]; then best=$ms; fi
  done
  printf 'kavx %-5s %7.0f ms   (%s bytes)\n' "$format" "$best" "$(stat -c %s "$corpus/export.$format")"
done
if command -v dot >/dev/null 2>&1; then
  start=$(date +%s.%N)
  dot -Tsvg "$corpus/export.dot" -o "$corpus/export.svg"
  end=$(date +%s.%N)
  printf 'dot -Tsvg of that call graph (%s) %7.0f ms\n' "$(grep -o 'layout=[a-z]*' "$corpus/export.dot" || echo layout=dot)" \
    "$(echo "($end - $start) * 1000" | bc -l)"
fi
"$here/scaling.sh" "$build"
"$here/fidelity.sh" "$build" "$corpus/src"
