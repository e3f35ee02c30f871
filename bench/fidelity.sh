#!/usr/bin/env bash
# The -XMODERN reader on real code from Debian packages: Maxima's LISP sources (maxima-src) and
# Guile's SCHEME library (guile-3.0-libs). Fidelity: of the defun/defmacro (or define) forms
# that universal-ctags finds at a line start, how many are definitions of the run, and how many
# items of the run are named after core syntax. Speed: both passes with and without -XMODERN, on
# both corpora and on a generated one, as the instructions counted by valgrind (the same on a busy
# machine) and as the best of several runs taken in turn.
#   bench/fidelity.sh [build] [generated-corpus-folder]
set -euo pipefail
build=$(realpath "${1:-build}")
generated=${2:-}
work=$(mktemp -d /tmp/kav-fidelity-XXXXXX)
trap 'rm -rf "$work"' EXIT

need=()
dpkg -s maxima-src >/dev/null 2>&1 || need+=(maxima-src)
dpkg -s guile-3.0-libs >/dev/null 2>&1 || need+=(guile-3.0-libs)
command -v ctags >/dev/null && ctags --version 2>/dev/null | grep -q Universal || need+=(universal-ctags)
command -v valgrind >/dev/null || need+=(valgrind)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing ${need[*]}"
  sudo=; [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi

# Where the packages put their sources.
dpkg -L maxima-src >"$work/maxima.files"
dpkg -L guile-3.0-libs >"$work/guile.files"
lisp=$(grep '/src/.*\.lisp$' "$work/maxima.files" | sed -n 1p)
lisp=${lisp%%/src/*}/src
scheme=$(realpath "$(dirname "$(grep '/ice-9/boot-9\.scm$' "$work/guile.files")")/..")

# name TAB file TAB line of every form of the given heads that starts a line.
reference() {
  local folder=$1 language=$2 heads=$3
  (cd "$folder" && ctags -R --languages="$language" --fields=+n -o - .) |
    awk -F'\t' -v heads="$heads" '$3 ~ ("^/\\^\\((" heads ")[ \t]") {
      for (i = 4; i <= NF; i++) if ($i ~ /^line:/) print $1 "\t" $2 "\t" substr($i, 6) }'
}
reference "$lisp" Lisp 'defun|defmacro' >"$work/lisp.ref"
reference "$scheme" Scheme 'define' >"$work/scheme.ref"

size() { find "$1" -name "$2" -type f -print0 | xargs -0 cat | wc -c; }
files() { find "$1" -name "$2" -type f | wc -l; }
echo
echo "fidelity, LISP: maxima-src $(dpkg-query -W -f='${Version}' maxima-src), $(files "$lisp" '*.lisp') files," \
  "$(size "$lisp" '*.lisp') bytes; $(wc -l <"$work/lisp.ref") defun/defmacro forms at a line start"
"$build/fidelity_bench" --misses "$work/lisp.missed" "$work/lisp.ref" "$lisp" '+*.lisp'
"$build/fidelity_bench" --misses "$work/lisp.missed" "$work/lisp.ref" "$lisp" '+*.lisp' -XMODERN
echo "fidelity, SCHEME: guile-3.0-libs $(dpkg-query -W -f='${Version}' guile-3.0-libs), $(files "$scheme" '*.scm') files," \
  "$(size "$scheme" '*.scm') bytes; $(wc -l <"$work/scheme.ref") define forms at a line start"
"$build/fidelity_bench" --misses "$work/scheme.missed" "$work/scheme.ref" "$scheme" '+*.scm' -XSCHEME
"$build/fidelity_bench" --misses "$work/scheme.missed" "$work/scheme.ref" "$scheme" '+*.scm' -XSCHEME -XMODERN
for dialect in lisp scheme; do
  total=$(wc -l <"$work/$dialect.missed")
  commented=$(grep -c 'commented out$' "$work/$dialect.missed" || true)
  echo "missed with -XMODERN ($dialect): $total, of which $commented commented out"
  grep -v 'commented out$' "$work/$dialect.missed" | sed 's/^/    /' || true
done

# Instructions of both passes, counted by valgrind, and the best of seven runs taken in turn.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$build/scan_bench" "$@" >/dev/null 2>&1
  callgrind_annotate "$work/callgrind.out" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}
speed() {
  local label=$1 folder=$2 pattern=$3; shift 3
  local plain modern
  plain=$(instructions "$folder" "$pattern" "$@")
  modern=$(instructions "$folder" "$pattern" "$@" -XMODERN)
  for run in 1 2 3 4 5 6 7; do
    echo "plain $("$build/scan_bench" "$folder" "$pattern" "$@")"
    echo "modern $("$build/scan_bench" "$folder" "$pattern" "$@" -XMODERN)"
  done | awk -v label="$label" -v plainIr="$plain" -v modernIr="$modern" '
    { kind = $1; one = $6; two = $12
      if (!(kind in best1) || one < best1[kind]) best1[kind] = one
      if (!(kind in best2) || two < best2[kind]) best2[kind] = two }
    END { plain = best1["plain"] + best2["plain"]; modern = best1["modern"] + best2["modern"]
      printf "  %-26s instructions %5.0f M, with -XMODERN %5.0f M (%+.1f%%); best time %4d ms, with -XMODERN %4d ms (%+.1f%%)\n",
        label, plainIr / 1e6, modernIr / 1e6, 100 * (modernIr - plainIr) / plainIr, plain, modern,
        100 * (modern - plain) / plain }'
}
echo
echo "speed of both passes:"
[ -n "$generated" ] && speed "generated LISP corpus" "$generated" '*.lsp'
speed "maxima-src" "$lisp" '+*.lisp'
speed "guile-3.0-libs (-XSCHEME)" "$scheme" '+*.scm' -XSCHEME
