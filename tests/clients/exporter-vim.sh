#!/bin/sh
# The exporter's vi tags file as Vim uses it: ":tag NAME" (what "vim -t NAME" does) opens the
# file of the definition at its line, from any directory, for every definition of the sources;
# ":tnext" goes on to the further definition of a name defined twice. Only Ex commands are used,
# so vim, vim-nox and vim-tiny all serve.
#   exporter-vim.sh <kav> <kavx> <program folder>
set -eu
kav=$1 kavx=$2 program=$3
vim=$(command -v vim || command -v vim.tiny || true)
if [ -z "$vim" ]; then
  echo "SKIPPED: vim is not installed (Debian package vim-tiny, vim or vim-nox)"
  exit 77
fi
sources="main.lsp util/strings.lsp util/later.lsp"
# shellcheck disable=SC2086
set -- -Eext $sources
. "$(dirname "$0")/exporter-setup.sh"
# shellcheck disable=SC2086
expected=$(source_definitions $sources)
"$kavx" ctags >tags
mkdir elsewhere

# Where Vim stands after the commands: the file it shows and the line of the cursor, told by
# writing the whole buffer and the buffer up to the cursor.
landing() {
  rm -f buffer.out upto.out
  (cd elsewhere && "$vim" -u NONE -i NONE -N -es -c "set tags=$work/tags" "$@" \
    -c "w! $work/buffer.out" -c ".,\$d" -c "w! $work/upto.out" -c 'qa!' </dev/null >/dev/null 2>&1) || return 0
  for file in $sources; do
    if cmp -s buffer.out "$file"; then
      printf '%s:%s\n' "$work/$file" $(($(wc -l <upto.out) + 1))
      return 0
    fi
  done
}

count=0
for name in $(printf '%s\n' "$expected" | cut -f1 | sort -u); do
  want=$(printf '%s\n' "$expected" | awk -F '\t' -v name="$name" '$1 == name { print $2 ":" $3 }' | sort)
  sites=$(printf '%s\n' "$want" | wc -l)
  if [ "$sites" -eq 1 ]; then
    found=$(landing -c "tag $name")
  else
    found=$(for next in $(seq 1 "$sites"); do
      landing -c "tag $name" $(for _ in $(seq 2 "$next"); do printf ' -c tnext'; done)
    done | sort)
  fi
  [ "$found" = "$want" ] || fail "vim :tag $name: landed at [$found], expected [$want]"
  count=$((count + sites))
done
[ "$count" -ge 12 ] || fail "only $count definitions found in the sources"
[ -z "$(landing -c 'tag undefined-function')" ] || fail "vim jumps to undefined-function, which is defined nowhere"

if [ "$failures" -ne 0 ]; then
  cat tags
  exit 1
fi
echo "$vim jumped to all $count definitions"
