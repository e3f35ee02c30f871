#!/usr/bin/env bash
# Where no thread can be started (a limit on the user's processes), the analyser scans, writes
# its files and walks the trees for its pages on its own thread, and prints and writes what it
# does otherwise. Needs root, to run the analyser as
# an unprivileged user whose limit applies; skipped (77) otherwise.
#   tests/limits/no_threads.sh <kav> <folder of LISP sources>
set -euo pipefail
source "$(dirname "$0")/same_outputs.sh"
kav=$(realpath "$1")
sources=$(realpath "$2")
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  echo "skipped: needs root and setpriv to run as a limited user"
  exit 77
fi
work=$(mktemp -d /tmp/kav-no-threads-XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/run" "$work/limited" "$work/free"
cp "$sources"/*.lsp "$work/run/"
chmod -R a+rwX "$work/run"
# Both runs in one folder, since the listing and the messages name it. exec: the shell itself
# must not need a second process under the limit.
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups bash -c "cd $work/run && $1 exec $kav -u -C -HTML -RTF '*.lsp' </dev/null >console.txt 2>&1"; }
status=0
# A leak check needs a thread of its own to stop the program's: none under the limit.
as_nobody "ulimit -u 1; export ASAN_OPTIONS=\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}detect_leaks=0;" || status=$?
if [ "$status" != 0 ]; then
  echo "FAILED: the run with no thread to start ended with status $status"
  cat "$work/run/console.txt"
  exit 1
fi
outputs=(console.txt KAV.LST KAV.HTM KAVXREF.HTM KAVNAMES.HTM KAVINDEX.HTM KAVFILES.HTM KAV.RTF KAV.HPJ)
(cd "$work/run" && mv "${outputs[@]}" "$work/limited/")
as_nobody ""
(cd "$work/run" && mv "${outputs[@]}" "$work/free/")
same_outputs "$work/free" "$work/limited" "a run that may start threads" "${outputs[@]}"
echo "a run with no thread to start printed and wrote what a run with threads does"
