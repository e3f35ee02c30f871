#!/usr/bin/env bash
# Times the analyser: each pass over a generated program of 15 000 functions in 300 files, in
# MB/s; the whole run beside universal-ctags and cat on that program and on two real ones, with
# the output phase, the peak memory and the digests of the output (bench/speed.sh); the cases
# that must grow linearly (bench/scaling.sh), and the -XMODERN reader on real code
# (bench/fidelity.sh): how many definitions it finds, and what it costs; and the exporter over the
# database of the generated program.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-build}")
corpus=$(mktemp -d /tmp/kav-bench-XXXXXX)
trap 'rm -rf "$corpus"' EXIT

"$build/item_tables_bench"
"$build/corpus_generator" "$corpus/src" 15000 300
size=$(cat "$corpus"/src/*.lsp | wc -c)
echo "corpus: $(ls "$corpus"/src | wc -l) files, $size bytes"

# Each pass on one thread, then with the scan workers of this machine.
for i in 1 2 3; do "$build/scan_bench" "$corpus/src"; done
"$build/scan_bench" "$corpus/src" --workers=machine

"$here/speed.sh" "$build" "$corpus/src"

# The exporter over the database of the corpus, each format the best of three runs.
cd "$corpus/src"
"$build/kav" -N -G '*.lsp' </dev/null >/dev/null 2>&1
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
rm -f ZOR*.DBF ZOR*.CMD ZOR*.SRC
cd - >/dev/null
"$here/scaling.sh" "$build"
"$here/fidelity.sh" "$build" "$corpus/src"
