# Sourced by the exporter's client tests: copies the program folder $program into a fresh
# folder, makes it the current directory and writes its database with kav -G and the options
# and sources in "$@" (set with set -- before sourcing). $kav and $kavx become absolute paths.
# The folder is removed at the exit.
kav=$(cd "$(dirname "$kav")" && pwd)/$(basename "$kav")
kavx=$(cd "$(dirname "$kavx")" && pwd)/$(basename "$kavx")
work=$(mktemp -d /tmp/kav-exporter-client-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -R "$program"/. "$work"/
cd "$work"
unset KAV KAVNEDIT KAVNBASE
if ! "$kav" -G -N "$@" </dev/null >kav.out 2>&1; then
  cat kav.out
  exit 1
fi

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

# The definitions, read from the sources themselves: every defun and defmacro at a line start,
# as "name<TAB>host path<TAB>line", every site of a name (the tags files list them all).
source_definitions() {
  for file in "$@"; do
    awk -v path="$work/$file" '/^\((defun|defmacro) / { print $2 "\t" path "\t" FNR }' "$file"
  done
}
