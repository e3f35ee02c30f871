#!/usr/bin/env bash
# The output file's device fills while the lists after the call tree are written beside one
# another: the run prints the lines of the lists before the one being written, that list's
# line, the disk-full stop once and no line of a later list, and ends with status 1, as the run
# on one core does, which writes the lists in turn. The same when it fills while the call tree
# is written, whose rows are formatted beside its walk. Needs root, to mount a small device, and
# taskset; skipped (77) otherwise.
#   tests/limits/list_disk_full.sh <kav>
set -euo pipefail
source "$(dirname "$0")/same_outputs.sh"
kav=$(realpath "$1")
work=$(mktemp -d /tmp/kav-list-full-XXXXXX)
device="$work/device"
mkdir "$device"
cleanup() {
  umount "$device" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mountDevice() { mount -t tmpfs -o "size=$1" tmpfs "$device" 2>/dev/null; }
if [ "$(id -u)" != 0 ] || ! command -v taskset >/dev/null || ! mountDevice 64m; then
  echo "skipped: needs root to mount a small device, and taskset"
  exit 77
fi

# 300 functions, each calling 30 others: the lists take as much room as the call tree.
awk 'BEGIN {
  for (i = 0; i < 300; i++) { printf "(defun f%d ()", i; for (j = 1; j <= 30; j++) printf " (f%d)", (i * 7 + j * 13) % 300; print ")" }
}' >"$work/p.lsp"
lists=(-c -Z -z -n -y -C)
# run <console file> <command before kav> <options...>
run() {
  local console=$1 before=$2
  shift 2
  local status=0
  (cd "$device" && rm -f KAV.LST && $before "$kav" "$@" "$work/p.lsp") </dev/null >"$console" 2>&1 || status=$?
  echo "status $status" >>"$console"
}
size() { stat -c %s "$device/KAV.LST"; }

run "$work/without.txt" "" && without=$(size)
run "$work/with.txt" "" "${lists[@]}" && with=$(size)
# Room for the tree and half the lists.
room=$(((without + (with - without) / 2) / 4096 * 4096))
umount "$device"
mountDevice "$room"

mkdir "$work/one-core" "$work/cores"
# stops_as_one_core <the line the stop follows> <what it writes> <options...>: runs on one core
# and on all, and fails the test unless both consoles are the same and end in one stop after
# the line given.
stops_as_one_core() {
  local line=$1 what=$2
  shift 2
  run "$work/one-core/console.txt" "taskset -c 0" "$@"
  run "$work/cores/console.txt" "" "$@"
  same_outputs "$work/one-core" "$work/cores" "the run on one core" console.txt
  stopped_once "$work/cores/console.txt"
  # Every command of the pipe reads its input whole: one that stops early (head, grep -q) may
  # fail the one before it, and with pipefail the pipe.
  if ! grep -v '^$' "$work/cores/console.txt" | tail -3 | sed -n 1p | grep "$line" >/dev/null; then
    echo "FAILED: the stop does not follow the line of $what"
    tail -8 "$work/cores/console.txt"
    exit 1
  fi
}
stops_as_one_core '^writing .*(option -' "the list being written" "${lists[@]}"

# Room for half the call tree, whose rows are formatted beside its walk: the stop follows the
# tree's line, as on one core.
umount "$device"
mountDevice "$((without / 2 / 4096 * 4096))"
stops_as_one_core '^writing function calltree hierarchy' "the call tree"
echo "a full device while the lists or the call tree are written stopped the run as one core writing them in turn does"
