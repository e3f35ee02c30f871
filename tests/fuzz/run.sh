#!/usr/bin/env bash
# Runs every fuzz target for a number of seconds, starting from its seeds in corpus/<target>
# (new inputs go to a scratch folder, so the seeds stay as they are). A crash, a leak, a
# sanitizer report or a timeout fails the run; libFuzzer keeps the input as crash-* files.
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-20}
seeds=$(dirname "$(realpath "$0")")/corpus
scratch=$(mktemp -d /tmp/kav-fuzz-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
status=0
for target in "$build"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$scratch/$name"
  echo "fuzzing $name for $seconds s"
  if ! (cd "$scratch" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
        -artifact_prefix="$scratch/" -print_final_stats=1 \
        "$scratch/$name" "$seeds/${name#fuzz_}" 2>"$scratch/$name.log"); then
    echo "$name failed:"
    tail -50 "$scratch/$name.log"
    cp "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* . 2>/dev/null || true
    status=1
  else
    grep -E "stat::number_of_executed_units" "$scratch/$name.log" || true
  fi
done
exit $status
