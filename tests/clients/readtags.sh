#!/bin/sh
# The TAGS file as an editor reads it: readtags (universal-ctags) finds every function and macro
# that the sources define, by its name, at the file and line of its first definition, and
# nothing else (no external, linked or undefined name).
#   readtags.sh <kav> <program folder>
#
# Each TAGS line is "name<TAB>file<TAB>line": a tag file of the original vi form, the line
# number serving as the address. The file claims no sort order (it has no !_TAG_FILE_SORTED
# line), so readtags searches it line by line; its order, names folded to lower case, is
# neither of the orders readtags could search by halves, which the names of the program test.
set -eu
kav=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
program=$2
if ! command -v readtags >/dev/null 2>&1; then
  echo "SKIPPED: readtags is not installed (Debian package universal-ctags)"
  exit 77
fi
work=$(mktemp -d /tmp/kav-readtags-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -R "$program"/. "$work"/
cd "$work"
sources="main.lsp util/strings.lsp util/later.lsp"
# shellcheck disable=SC2086
if ! "$kav" -N -TAGS -Eext -Dshort=long_name $sources </dev/null >kav.out 2>&1; then
  cat kav.out
  exit 1
fi

# The definitions, read from the sources themselves: every top-level defun and defmacro, the
# first definition of a name winning; the path as the analyser stores it, in lower case.
folder=$(printf 'c:%s/' "$work" | tr 'A-Z' 'a-z')
expected=$(for file in $sources; do
  awk -v path="$folder$(printf '%s' "$file" | tr 'A-Z' 'a-z')" \
    '/^\((defun|defmacro) / { print $2 "\t" path "\t" FNR }' "$file"
done | awk -F '\t' '!seen[$1]++')

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

count=0
tab=$(printf '\t')
while IFS="$tab" read -r name path line; do
  count=$((count + 1))
  found=$(readtags -t TAGS -e -n - "$name")
  # With -e -n readtags shows the address it parsed as a line number in its "line:" field.
  want=$(printf '%s\t%s\t%s;"\tline:%s' "$name" "$path" "$line" "$line")
  [ "$found" = "$want" ] || fail "readtags for $name: got [$found], expected [$want]"
done <<LIST
$expected
LIST

[ "$count" -ge 10 ] || fail "only $count definitions found in the sources"
listed=$(readtags -t TAGS -l | wc -l)
[ "$listed" -eq "$count" ] || fail "readtags lists $listed tags, the sources define $count functions"
for name in ext short long_name undefined-function; do
  [ -z "$(readtags -t TAGS - "$name")" ] || fail "readtags finds $name, which is defined nowhere"
done
[ -z "$(readtags -t TAGS -D)" ] || fail "the TAGS file carries pseudo tags"

if [ "$failures" -ne 0 ]; then
  echo "TAGS file:"
  cat TAGS
  exit 1
fi
echo "readtags found all $count functions"
