# Sourced by the limits tests.
# same_outputs <expected folder> <folder> <what the first run was> <file>... compares each file of
# two runs, their dates and times masked (the listing's are those of its run), and fails the test
# at the first that differs.
same_outputs() {
  local expected=$1 actual=$2 what=$3
  shift 3
  mask() { sed -E 's/[0-9]{2}:[0-9]{2}:[0-9]{2}/TIME/g; s/[0-9]{2}[-.\/][0-9]{2}[-.\/][0-9]{2,4}/DATE/g' "$1"; }
  local file
  for file in "$@"; do
    if ! diff <(mask "$expected/$file") <(mask "$actual/$file") >/dev/null; then
      echo "FAILED: $file differs from that of $what"
      diff <(mask "$expected/$file") <(mask "$actual/$file") | head -20
      exit 1
    fi
  done
}

# stopped_once <console>: fails the test unless the console ends in the disk-full stop, printed
# once, and then "status 1" (empty lines aside).
stopped_once() {
  local stop="disk full or disk writing error - execution stopped" lines
  lines=$(grep -v '^$' "$1")
  if [ "$(grep -c "$stop" <<<"$lines")" != 1 ] || [ "$(tail -2 <<<"$lines")" != "$stop"$'\n'"status 1" ]; then
    echo "FAILED: not one disk-full stop, then status 1"
    tail -8 "$1"
    exit 1
  fi
}
