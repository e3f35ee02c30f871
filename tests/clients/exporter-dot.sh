#!/bin/sh
# The exporter's call graph as Graphviz renders it: dot -Tsvg draws the DOT of the demo program,
# whole and with the graph options, of a program with odd names, and of one too large for the
# layers of dot, without a warning; the picture shows every function the sources define, the
# legend and the call counts.
#   exporter-dot.sh <kav> <kavx> <demo program folder>
set -eu
kav=$1 kavx=$2 program=$3
if ! command -v dot >/dev/null 2>&1; then
  echo "SKIPPED: dot is not installed (Debian package graphviz)"
  exit 77
fi
set -- -mmain main.lsp store.lsp
. "$(dirname "$0")/exporter-setup.sh"

# Renders the DOT of the options into the SVG file and lists the texts of the picture (read
# as XML, so the picture must be well-formed) into the file of the same name with .txt; any
# word of dot on its standard error is a failure.
render() {
  svg=$1
  shift
  "$kavx" dot "$@" >graph.dot || fail "kavx dot $* failed"
  if ! dot -Tsvg graph.dot -o "$svg" 2>dot.err || [ -s dot.err ]; then
    fail "dot -Tsvg of kavx dot $*: $(cat dot.err)"
  fi
  /usr/bin/python3 -c 'import sys, xml.etree.ElementTree as tree
for text in tree.parse(sys.argv[1]).iter("{http://www.w3.org/2000/svg}text"): print("".join(text.itertext()))' \
    "$svg" >"$svg.txt" || fail "the picture of kavx dot $* is no well-formed SVG"
}
shows() { grep -qxF -- "$2" "$1.txt"; }

render demo.svg
names=$(source_definitions main.lsp store.lsp | cut -f1 | sort -u)
[ "$(printf '%s\n' "$names" | wc -l)" -ge 10 ] || fail "only $(printf '%s\n' "$names" | wc -l) functions in the demo"
for name in $names; do
  shows demo.svg "$name" || fail "the picture does not show $name"
done
for text in legend '3 calls' 'critical path' MAIN.LSP STORE.LSP; do
  shows demo.svg "$text" || fail "the picture does not show $text"
done
grep -q '<g id="clust' demo.svg || fail "the picture has no clusters"

render root.svg --root main --depth 1 --no-clusters --exclude 'rep*'
shows root.svg dispatch || fail "--root main --depth 1 does not show dispatch"
shows root.svg add-item && fail "--root main --depth 1 shows add-item, two calls away"
shows root.svg report && fail "--exclude 'rep*' shows report"
grep -q '<g id="clust[0-9]*" class="cluster">' root.svg || fail "the legend cluster is missing"
[ "$(grep -c '<g id="clust' root.svg)" -eq 1 ] || fail "--no-clusters still draws file clusters"

# Names with quotes, backslashes and UTF-8, as today's reader keeps them.
printf '(defun |say "hi"| () (|back\\slash| 1) (|back\\slash| 2))\n(defun |back\\slash| () (λ-step))\n(defun λ-step () (λ-step))\n' >odd.lsp
"$kav" -G -N -XMODERN odd.lsp </dev/null >kav.out 2>&1 || fail "kav -XMODERN odd.lsp failed"
render odd.svg
for text in '|say "hi"|' '|back\slash|' 'λ-step' 2; do
  shows odd.svg "$text" || fail "the picture of odd names does not show $text"
done

# A program too large for the layers of dot: 400 functions of 5 calls each, drawn by sfdp.
mkdir large
awk 'BEGIN { for (f = 0; f < 400; f++) { printf "(defun f%d ()", f
                                          for (c = 1; c <= 5; c++) printf " (f%d)", (f * 7 + c * 61) % 400
                                          print ")" } }' >large/large.lsp
(cd large && "$kav" -G -N large.lsp </dev/null >kav.out 2>&1) || fail "kav large.lsp failed"
cd large
render large.svg
grep -q 'layout=sfdp' graph.dot || fail "2000 calls are not laid out by sfdp"
[ "$(grep -cx 'f[0-9]*' large.svg.txt)" -eq 400 ] || fail "the picture of the large program does not show its 400 functions"
cd ..

if [ "$failures" -ne 0 ]; then
  cat graph.dot
  exit 1
fi
echo "dot rendered the demo's call graph with its $(printf '%s\n' "$names" | wc -l) functions"
