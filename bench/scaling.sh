#!/usr/bin/env bash
# Times the cases that must grow linearly: one name defined again and again, and folders of
# many files whose names are in lower case (the analyser upper-cases every path).
set -euo pipefail
kav=$(realpath "${1:-build}")/kav
work=$(mktemp -d /tmp/kav-scaling-XXXXXX)
trap 'rm -rf "$work"' EXIT

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" </dev/null >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  echo "($end - $start)" | bc -l | cut -c1-6
}

for count in 50000 400000; do
  mkdir -p "$work/redefine-$count"
  awk -v n="$count" 'BEGIN { for (i = 0; i < n; i++) print "(defun f ())" }' >"$work/redefine-$count/a.lsp"
  echo "$count redefinitions of one name: $(cd "$work/redefine-$count" && seconds "$kav" -W0 -N a.lsp) s"
done

for case in lower upper; do
  folder="$work/names-$case"
  mkdir -p "$folder"
  (cd "$folder" && for i in $(seq 1 20000); do
    name="file$i.lsp"
    [ "$case" = upper ] && name="FILE$i.LSP"
    echo "(defun f$i ())" >"$name"
  done)
  echo "20000 files with $case-case names: $(cd "$folder" && seconds "$kav" -W0 -N '*.lsp') s"
done
