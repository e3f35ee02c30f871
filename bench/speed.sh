#!/usr/bin/env bash
# The analyser side by side with universal-ctags (which only finds definitions, in one pass) and
# with cat, on the same files in one run: Maxima's LISP sources (maxima-src, read through a file
# list), Guile's SCHEME library (guile-3.0-libs, -XSCHEME) and the generated corpus. Wall times
# are medians of hyperfine runs in rounds, each round after a warm-up, each run from clean files
# (the outputs of the run before it removed and written back to the disk). Then the output phase in MB of report
# text per second, the peak memory of every run against 4 times the source size plus 32 MB, and
# the digests of KAV.LST (dates masked) against those stored in bench/digests.txt: a digest
# that differs fails the bench.
#   bench/speed.sh [build] [generated-corpus-folder]
#   bench/speed.sh --store-digests [build] [generated-corpus-folder]   (rewrites bench/digests.txt)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
store=false
if [ "${1:-}" = --store-digests ]; then store=true; shift; fi
build=$(realpath "${1:-build}")
kav="$build/kav"
generated=${2:-}
work=$(mktemp -d /tmp/kav-speed-XXXXXX)
trap 'rm -rf "$work"' EXIT
runs=${KAV_BENCH_RUNS:-3}
rounds=${KAV_BENCH_ROUNDS:-5}
allReports=(-u -c -Z -z -n -y -C)

need=()
dpkg -s maxima-src >/dev/null 2>&1 || need+=(maxima-src)
dpkg -s guile-3.0-libs >/dev/null 2>&1 || need+=(guile-3.0-libs)
command -v ctags >/dev/null && ctags --version 2>/dev/null | grep -q Universal || need+=(universal-ctags)
command -v hyperfine >/dev/null || need+=(hyperfine)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing ${need[*]}"
  sudo=; [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi
# The generated corpus always lies at the same place in the work folder: the file tables centre
# their headings on the folder's name, so a folder of another length would change the digest.
if [ -z "$generated" ]; then
  "$build/corpus_generator" "$work/generated" 15000 300
else
  mkdir -p "$work/generated"
  cp "$generated"/*.lsp "$work/generated/"
fi
generated="$work/generated"

# The corpora: name, file list, version, options.
maxima=$(dpkg -L maxima-src | grep '/src/.*\.lisp$' | sed -n 1p)
find "${maxima%%/src/*}/src" -name '*.lisp' -type f | sort >"$work/maxima.list"
guile=$(realpath "$(dirname "$(dpkg -L guile-3.0-libs | grep '/ice-9/boot-9\.scm$')")/..")
find "$guile" -name '*.scm' -type f | sort >"$work/guile.list"
find "$(realpath "$generated")" -maxdepth 1 -name '*.lsp' -type f | sort >"$work/generated.list"
corpora=(maxima guile generated)
declare -A version=([maxima]="maxima-src $(dpkg-query -W -f='${Version}' maxima-src)"
  [guile]="guile-3.0-libs $(dpkg-query -W -f='${Version}' guile-3.0-libs)"
  [generated]="corpus_generator 15000 300")
declare -A options=([maxima]="" [guile]="-XSCHEME" [generated]="")
# Goals: the default run and the run with every plain report, as times ctags.
declare -A goalDefault=([maxima]=1.0 [guile]=1.0 [generated]=2.0)
declare -A goalAll=([maxima]=1.5 [guile]=1.5 [generated]=3.0)

bytes() { tr '\n' '\0' <"$1" | xargs -0 cat | wc -c; }
clean='rm -f KAV.LST KAV*.HTM KAV.RTF KAV.HPJ tags; sync'

echo
echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; $(ctags --version | sed -n 1p | cut -d, -f1)"
printf '%-10s %7s %6s | %8s %8s | %8s %6s %6s %-7s | %8s %6s %6s %-7s\n' corpus MB files ctags cat \
  default ctags cat goal all ctags cat goal
failed=false
for corpus in "${corpora[@]}"; do
  list="$work/$corpus.list"
  run="$work/run-$corpus"
  mkdir -p "$run"
  read -ra extra <<<"${options[$corpus]}"
  # In rounds, each of a few runs of every command, so that a machine whose speed drifts (a
  # virtual machine beside others) slows all four alike; the median is over all rounds.
  : >"$work/$corpus.times"
  for round in $(seq 1 "$rounds"); do
    (cd "$run" && hyperfine -N --style none --warmup 1 --runs "$runs" --prepare "sh -c '$clean'" \
      --export-json "$work/$corpus.json" \
      -n ctags "ctags -L $list -f tags" \
      -n cat "xargs -a $list cat" \
      -n default "$kav ${extra[*]} @$list" \
      -n all "$kav ${extra[*]} ${allReports[*]} @$list" </dev/null >/dev/null 2>&1)
    python3 -c 'import json, sys
for result in json.load(open(sys.argv[1]))["results"]:
    for time in result["times"]: print(result["command"], time)' "$work/$corpus.json" >>"$work/$corpus.times"
  done
  median() { awk -v name="$1" '$1 == name { print $2 * 1000 }' "$work/$corpus.times" | sort -n |
    awk '{ t[NR] = $1 } END { printf "%.1f", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
  ratio() { echo "$1 $2" | awk '{ printf "%.2f", $1 / $2 }'; }
  verdict() { echo "$1 $2" | awk '{ print ($1 <= $2) ? "met" : "NOT met" }'; }
  c=$(median ctags); k=$(median cat); d=$(median default); a=$(median all)
  printf '%-10s %7.1f %6d | %6sms %6sms | %6sms %6s %6s %-7s | %6sms %6s %6s %-7s\n' "$corpus" \
    "$(bytes "$list" | awk '{ print $1 / 1e6 }')" "$(wc -l <"$list")" "$c" "$k" \
    "$d" "$(ratio "$d" "$c")" "$(ratio "$d" "$k")" "$(verdict "$(ratio "$d" "$c")" "${goalDefault[$corpus]}")" \
    "$a" "$(ratio "$a" "$c")" "$(ratio "$a" "$k")" "$(verdict "$(ratio "$a" "$c")" "${goalAll[$corpus]}")"
done
echo "(medians of $rounds rounds of $runs runs, each after a warm-up; ratios: the run's time over that of ctags and of cat; goals: at most 1.0 and 1.5 times ctags on real code, 2.0 and 3.0 on the generated corpus)"

# The call tree and the hypertext renderings beside it, on the generated corpus.
(cd "$work/run-generated" && hyperfine -N --style none --warmup 1 --runs "$((runs * rounds))" --prepare "sh -c '$clean'" \
  --export-csv "$work/hypertext.csv" \
  -n "with -HTML" "$kav -HTML @$work/generated.list" \
  -n "with -RTF" "$kav -RTF @$work/generated.list" \
  -n "with -R" "$kav -R @$work/generated.list" </dev/null >/dev/null 2>&1)
awk -F, 'NR > 1 { printf "generated corpus, call tree %-10s %8.1f ms\n", $1, $4 * 1000 }' "$work/hypertext.csv"

# The output phase as -time reports it, against the report text written (the best of five).
echo
for corpus in "${corpora[@]}"; do
  read -ra extra <<<"${options[$corpus]}"
  for kind in default all; do
    more=(); [ "$kind" = all ] && more=("${allReports[@]}")
    best=""
    for i in 1 2 3 4 5; do
      (cd "$work/run-$corpus" && sh -c "$clean" && "$kav" -time "${extra[@]}" "${more[@]}" "@$work/$corpus.list" </dev/null \
        2>/dev/null >"$work/time.txt")
      ms=$(awk '/time for output/ { split($NF, t, /[:.]/); print t[1] * 60000 + t[2] * 1000 + t[3] }' "$work/time.txt")
      if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    size=$(wc -c <"$work/run-$corpus/KAV.LST")
    printf 'output phase, %-9s %-7s %9d bytes of KAV.LST in %4d ms: %6s MB/s\n' "$corpus" "$kind" "$size" "$best" \
      "$(echo "$size $best" | awk '{ if ($2 == 0) print ">" int($1 / 1000); else printf "%.0f", $1 / $2 / 1000 }')"
  done
done

# Peak memory, and the digests of KAV.LST with the date box and the corpus folder masked.
echo
digests="$here/digests.txt"
$store && : >"$work/digests.new"
for corpus in "${corpora[@]}"; do
  read -ra extra <<<"${options[$corpus]}"
  size=$(bytes "$work/$corpus.list")
  limit=$(((4 * size + 32 * 1000000) / 1024))
  folder=$(dirname "$(sed -n 1p "$work/$corpus.list")" | tr a-z A-Z)
  for kind in default all; do
    more=(); [ "$kind" = all ] && more=("${allReports[@]}")
    (cd "$work/run-$corpus" && sh -c "$clean" && /usr/bin/time -v -o "$work/memory.txt" "$kav" "${extra[@]}" "${more[@]}" \
      "@$work/$corpus.list" </dev/null >/dev/null 2>&1)
    peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/memory.txt")
    digest=$(sed -e 's/File creation date: [A-Za-z]\{3\} [A-Za-z]\{3\} [ 0-9][0-9] [0-9:]\{8\} [0-9]\{4\}/File creation date: (masked)/' \
      -e "s|C:$folder/|(corpus)/|g" "$work/run-$corpus/KAV.LST" | sha256sum | cut -d' ' -f1)
    key="$corpus $kind"
    stored=$(awk -v key="$key" -v version="${version[$corpus]}" -F'\t' '$1 == key && $2 == version { print $3 }' "$digests" 2>/dev/null || true)
    if $store; then
      printf '%s\t%s\t%s\n' "$key" "${version[$corpus]}" "$digest" >>"$work/digests.new"
      state="stored"
    elif [ -z "$stored" ]; then
      state="no stored digest for ${version[$corpus]}: not compared"
    elif [ "$stored" = "$digest" ]; then
      state="same as stored"
    else
      state="DIFFERS FROM THE STORED DIGEST $stored"
      failed=true
    fi
    printf 'peak memory, %-9s %-7s %7d KB of at most %7d KB (%s); KAV.LST %s: %s\n' "$corpus" "$kind" "$peak" "$limit" \
      "$([ "$peak" -le "$limit" ] && echo within || echo EXCEEDED)" "${digest:0:16}" "$state"
  done
done
if $store; then
  cp "$work/digests.new" "$digests"
  echo "digests stored in $digests"
fi
if $failed; then
  echo "FAILED: the output of $kav differs from the stored output" >&2
  exit 1
fi
