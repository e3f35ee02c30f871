#!/usr/bin/env bash
# Standard output and standard error into one file or one pipe, as a terminal would show them:
# every progress line (standard error) and every warning (standard output) in the order the
# run printed them, although neither goes to a terminal and both are kept in buffers.
#   tests/console/interleaving.sh <kav>
set -euo pipefail
kav=$(realpath "$1")
work=$(mktemp -d /tmp/kav-interleaving-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '(defun a () (b)\n' >a.lsp                   # unbalanced: a warning in each pass
printf '(defun b () (c))\n(defun b () 1)\n' >b.lsp  # a redefinition: a warning in pass 1
folder="C:$(pwd | tr a-z A-Z)/"
unbalanced="${folder}A.LSP(2): warning: unexpected EOF - unbalanced parentheses"
{
  printf 'KAV(TM) LISP/SCHEME Call Tree Analyser  Version 1.35  (c) 2026 the KAV team\n\n'
  printf '**** analysis pass 1 of 2 ****\n'
  printf 'processing %sA.LSP\n%s\n' "$folder" "$unbalanced"
  printf 'processing %sB.LSP\n' "$folder"
  printf "%sB.LSP(2): warning: function 'b' redefinition, first definition in <%sB.LSP, 1>\n" "$folder" "$folder"
  printf '**** analysis pass 2 of 2 ****\n'
  printf 'processing %sA.LSP\n%s\n' "$folder" "$unbalanced"
  printf 'processing %sB.LSP\n\n' "$folder"
} >expected.txt
"$kav" -N a.lsp b.lsp </dev/null >file.txt 2>&1
"$kav" -N a.lsp b.lsp </dev/null 2>&1 | cat >pipe.txt
status=0
for kind in file pipe; do
  if ! cmp -s expected.txt "$kind.txt"; then
    echo "FAILED: standard output and error into one $kind, out of order:"
    diff expected.txt "$kind.txt" || true
    status=1
  fi
done
exit $status
