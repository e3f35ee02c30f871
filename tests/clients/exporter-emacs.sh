#!/bin/sh
# The exporter's Emacs TAGS file as Emacs reads it (batch mode, exporter-etags.el): M-. and
# find-tag go to every definition of the sources, at its host path and line.
#   exporter-emacs.sh <kav> <kavx> <program folder>
set -eu
kav=$1 kavx=$2 program=$3
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v emacs >/dev/null 2>&1; then
  echo "SKIPPED: emacs is not installed (Debian package emacs-nox)"
  exit 77
fi
sources="main.lsp util/strings.lsp util/later.lsp"
# shellcheck disable=SC2086
set -- -Eext $sources
. "$here/exporter-setup.sh"
# shellcheck disable=SC2086
source_definitions $sources >expected.txt
[ "$(wc -l <expected.txt)" -ge 12 ] || fail "only $(wc -l <expected.txt) definitions found in the sources"
"$kavx" etags >TAGS
mkdir elsewhere
if ! (cd elsewhere && EXPECTED="$work/expected.txt" TAGS="$work/TAGS" emacs --batch -Q -l "$here/exporter-etags.el" </dev/null); then
  fail "emacs did not find every definition"
fi
if [ "$failures" -ne 0 ]; then
  cat -A TAGS
  exit 1
fi
