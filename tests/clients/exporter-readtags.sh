#!/bin/sh
# The exporter's vi tags file as readtags (universal-ctags) reads it: every definition of the
# sources is found by its name, at its host path and line, by a binary search (the file says
# it is sorted, and it is, as sort(1) sees bytes); nothing else is in it.
#   exporter-readtags.sh <kav> <kavx> <program folder>
set -eu
kav=$1 kavx=$2 program=$3
if ! command -v readtags >/dev/null 2>&1; then
  echo "SKIPPED: readtags is not installed (Debian package universal-ctags)"
  exit 77
fi
sources="main.lsp util/strings.lsp util/later.lsp"
# shellcheck disable=SC2086
set -- -Eext $sources
. "$(dirname "$0")/exporter-setup.sh"
# shellcheck disable=SC2086
expected=$(source_definitions $sources | sort)
"$kavx" ctags >tags

[ "$(readtags -t tags -D | grep '^!_TAG_FILE_SORTED')" = "$(printf '!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/')" ] ||
  fail "readtags does not see the file as sorted"
LC_ALL=C sort -c tags || fail "the tags file is not sorted by bytes"

count=0
for name in $(printf '%s\n' "$expected" | cut -f1 | sort -u); do
  want=$(printf '%s\n' "$expected" | awk -F '\t' -v name="$name" '$1 == name { print $2 ":" $3 }' | sort)
  # -e -n: the address as the line number readtags parsed from it
  found=$(readtags -t tags -e -n - "$name" | awk -F '\t' '{ sub(/;"$/, "", $3); print $2 ":" $3 }' | sort)
  [ "$found" = "$want" ] || fail "readtags for $name: got [$found], expected [$want]"
  count=$((count + $(printf '%s\n' "$want" | wc -l)))
done
[ "$count" -ge 12 ] || fail "only $count definitions found in the sources"
listed=$(readtags -t tags -l | wc -l)
[ "$listed" -eq "$count" ] || fail "readtags lists $listed tags, the sources have $count definitions"
for name in ext undefined-function; do
  [ -z "$(readtags -t tags - "$name")" ] || fail "readtags finds $name, which is defined nowhere"
done

if [ "$failures" -ne 0 ]; then
  cat tags
  exit 1
fi
echo "readtags found all $count definitions"
