#!/usr/bin/env bash
# The log's device fills while the files are scanned on workers, scans of later files pending,
# some of them running: the run prints the lines of the files before, the disk-full stop once
# and no line of a later file, and ends with status 1, as the run on one core does, which scans
# the files in turn. The pending scans are dropped while their workers still run.
# Needs root, to mount a small device, and taskset; skipped (77) otherwise.
#   tests/limits/log_full_while_scanning.sh <kav>
set -euo pipefail
source "$(dirname "$0")/same_outputs.sh"
kav=$(realpath "$1")
work=$(mktemp -d /tmp/kav-log-full-XXXXXX)
device="$work/device"
mkdir "$device" "$work/src" "$work/one-core" "$work/cores"
cleanup() {
  umount "$device" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
if [ "$(id -u)" != 0 ] || ! command -v taskset >/dev/null || ! mount -t tmpfs -o size=16k tmpfs "$device" 2>/dev/null; then
  echo "skipped: needs root to mount a small device, and taskset"
  exit 77
fi

# 60 files, each defining five names again: a redefinition warning for each, into the log,
# which fills the device's 16 KB about a third of the way through pass 1. Files 30 to 45 end in
# a body of a megabyte, so that their scans still run when the run stops.
awk -v dir="$work/src" 'BEGIN {
  for (i = 0; i < 60; i++) {
    file = sprintf("%s/part%02d.lsp", dir, i)
    printf "(defun own-%d () (again-0))\n", i >> file
    for (j = 0; j < 5; j++) printf "(defun again-%d () %d)\n", j, i >> file
    if (i >= 30 && i <= 45) {
      printf "(defun big-%d ()", i >> file
      for (j = 0; j < 60000; j++) printf " (own-%d)", j % 60 >> file
      print ")" >> file
    }
  }
}'
# run <console file> <command before kav>
run() {
  local status=0
  (cd "$device" && rm -f KAV.LOG KAV.LST && $2 "$kav" -L "$work/src/*.lsp") </dev/null >"$1" 2>&1 || status=$?
  echo "status $status" >>"$1"
}
run "$work/one-core/console.txt" "taskset -c 0"
run "$work/cores/console.txt" ""
same_outputs "$work/one-core" "$work/cores" "the run on one core" console.txt
stopped_once "$work/cores/console.txt"
if ! grep -q 'PART00.LSP' "$work/cores/console.txt" || grep -q 'PART59.LSP' "$work/cores/console.txt"; then
  echo "FAILED: the stop is not within pass 1"
  tail -8 "$work/cores/console.txt"
  exit 1
fi
echo "a full log device while the files are scanned stopped the run as one core scanning them in turn does"
