#!/usr/bin/env bash
# A run whose address space is limited, from too small to start the scan workers' threads to
# enough for the whole run: wherever memory runs out, on the run's thread or on a thread beside
# it (a scan worker opening its file, a list written beside the others), the run ends with the
# out-of-memory stop and status 1, or it is done with status 0. It never ends on a signal.
# A sanitizer's run-time reserves more than any such limit; skipped (77) there.
#   tests/limits/memory_limits.sh <kav>
set -euo pipefail
kav=$(realpath "$1")
# grep reads the whole list: with -q it stops at the match, and the pipe's failure when ldd
# writes on (pipefail) would run the test with a sanitizer's binary.
if ldd "$kav" 2>/dev/null | grep 'libasan' >/dev/null; then
  echo "skipped: a sanitizer build"
  exit 77
fi
work=$(mktemp -d /tmp/kav-memory-limits-XXXXXX)
trap 'rm -rf "$work"' EXIT
# 6000 functions in 60 files, each calling a few others: worker scans and lists of some size.
awk -v dir="$work" 'BEGIN {
  for (i = 0; i < 6000; i++) {
    file = sprintf("%s/part%02d.lsp", dir, i % 60)
    printf "(defun fn-%d ()", i >> file
    for (j = 1; j <= 5; j++) printf " (fn-%d)", (i * 31 + j * 17) % 6000 >> file
    print ")" >> file
  }
}'
failed=0
for limit in $(seq 20 10 300); do
  status=0
  (cd "$work" && ulimit -v $((limit * 1024)) && exec "$kav" -u -c -Z -z -n -y -C '*.lsp') </dev/null \
    >"$work/console.txt" 2>&1 || status=$?
  case $status in
    0) ;;
    1) if ! grep -q '^fatal error: out of memory$' "$work/console.txt"; then
         echo "limit ${limit} MB: status 1 without the out-of-memory stop:"; tail -3 "$work/console.txt"; failed=1
       fi ;;
    *) echo "limit ${limit} MB: status $status"; tail -3 "$work/console.txt"; failed=1 ;;
  esac
done
exit $failed
