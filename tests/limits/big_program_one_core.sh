#!/usr/bin/env bash
# A program of thousands of functions, whose pages are walked beside the plain call tree, whose
# tree rows are formatted beside its walk, whose index pages are written beside the cross
# reference page, and whose lists are written beside one another on a machine of several cores:
# every file and the console are those of a run on one core, which writes each in turn. Needs taskset and four cores; skipped (77) otherwise.
#   tests/limits/big_program_one_core.sh <kav>
set -euo pipefail
source "$(dirname "$0")/same_outputs.sh"
kav=$(realpath "$1")
if ! command -v taskset >/dev/null || [ "$(nproc)" -lt 4 ]; then
  echo "skipped: needs taskset and four cores"
  exit 77
fi
work=$(mktemp -d /tmp/kav-big-program-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/one-core" "$work/cores"
# 8000 functions in 20 files, each calling a few others; names of every letter section, a few
# alike but for their case, some defined twice, and a called name with a second name (-D) in
# another letter section, which the lists show as shown already.
awk -v dir="$work/run" 'BEGIN {
  split("abcdefghijklmnopqrstuvwxyz", letters, "")
  for (i = 0; i < 8000; i++) {
    file = sprintf("%s/part%02d.lsp", dir, i % 20)
    name = letters[i % 26 + 1] "fn-" i
    if (i % 997 == 0) name = toupper(name)
    printf "(defun %s ()", name >> file
    for (j = 1; j <= 4; j++) printf " (%sfn-%d)", letters[(i * 7 + j) % 26 + 1], (i * 31 + j * 17) % 8000 >> file
    print ")" >> file
    if (i % 1500 == 0) printf "(defun %s () (%s))\n", name, name >> file
  }
  print "(defun callerx () (bqcalled))" >> file
  # A chain deeper than the tree goes, whose lines are thousands of characters: the last tree,
  # whose rows the walk writes itself once it meets them.
  for (i = 0; i < 1200; i++) printf "(defun zz-chain-%d () (zz-chain-%d) (afn-%d))\n", i, i + 1, i >> (dir "/chain.lsp")
  # Trees of three subtrees, the bar of the first two drawn along their rows and that of the
  # last not: the rows of each part of the tree stand under the bars as the walk left them
  # where the part begins.
  for (g = 0; g < 600; g++) {
    printf "(defun group-%d () (wide-%d-0) (wide-%d-1) (wide-%d-2))\n", g, g, g, g >> (dir "/wide.lsp")
    for (w = 0; w < 3; w++) {
      printf "(defun wide-%d-%d ()", g, w >> (dir "/wide.lsp")
      for (i = 0; i < 12 + 4 * w; i++) {
        k = (g * 37 + w * 450 + i) % 8000
        if (k % 997 != 0) printf " (%sfn-%d)", letters[k % 26 + 1], k >> (dir "/wide.lsp")
      }
      print ")" >> (dir "/wide.lsp")
    }
  }
}'
outputs=(console.txt KAV.LST KAV.HTM KAVXREF.HTM KAVNAMES.HTM KAVINDEX.HTM KAVFILES.HTM KAV.RTF KAV.HPJ)
# run <command before kav> <folder for its outputs> <options...>
run() {
  local before=$1 folder=$2 status=0
  shift 2
  (cd "$work/run" && $before "$kav" "$@" '*.lsp') </dev/null >"$work/run/console.txt" 2>&1 || status=$?
  echo "status $status" >>"$work/run/console.txt"
  (cd "$work/run" && mv "${outputs[@]}" "$folder/")
}
lists=(-u -c -Z -z -n -y -C -HTML -RTF -Dbqcalled=zzother)
run "taskset -c 0" "$work/one-core" "${lists[@]}"
run "" "$work/cores" "${lists[@]}"
same_outputs "$work/one-core" "$work/cores" "the run on one core" "${outputs[@]}"
grep -q "status 0" "$work/cores/console.txt" || { echo "FAILED: the run did not end well"; tail "$work/cores/console.txt"; exit 1; }

# The plain call tree alone, whose rows are formatted beside its walk in parts: with the spacer
# lines between subtrees, and with those of -l1 and of -noundef.
outputs=(console.txt KAV.LST)
for options in "" "-l1" "-noundef -m"; do
  run "taskset -c 0" "$work/one-core" $options
  run "" "$work/cores" $options
  same_outputs "$work/one-core" "$work/cores" "the run on one core with options '$options'" "${outputs[@]}"
done
echo "a big program's files and console on several cores are those of one core"
