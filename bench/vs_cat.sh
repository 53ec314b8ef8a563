#!/usr/bin/env bash
# Every combine method of sweepmix-batch against `cat` of the same sources, on long sweeps and on
# many short ones. Usage: bench/vs_cat.sh [--keep] [DIRECTORY]
#   DIRECTORY  where the source files are written once (default $TMPDIR/sweepmix-vs-cat)
#   --keep     leave the source files there (about 3.5 GiB) for the next run
# Environment: BUILD (default build-rel, a Release build with -DSWEEPMIX_BENCH=ON), REPS (default 5;
# five times as many for the short runs of the few and tiny files).
# Prints median wall times, their ratio and the method's peak RSS; the last line is the worst ratio.
# Each command is timed bare (bash's clock, no wrapper process); the peak RSS comes from one more
# run of the method under /usr/bin/time. `copy_s` is the same bytes read and written through user
# memory (dd, 64 KiB pieces): the least a method that computes on every sample must do, since
# `cat` copies inside the kernel.
set -euo pipefail

keep=0
if [[ ${1:-} == --keep ]]; then keep=1; shift; fi
dir=${1:-${TMPDIR:-/tmp}/sweepmix-vs-cat}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build-rel}
reps=${REPS:-5}
batch=$build/cli/sweepmix-batch
maker=$build/bench/vs_cat_files
for tool in "$batch" "$maker"; do
  [[ -x $tool ]] || { echo "missing $tool: cmake --build $build --target sweepmix-batch vs_cat_files" >&2; exit 2; }
done
[[ -x /usr/bin/time ]] || { echo "missing /usr/bin/time: scripts/deps.sh installs it" >&2; exit 2; }

mkdir -p "$dir"
echo "writing the sources into $dir (kept when already there)" >&2
"$maker" "$dir"
cleanup() {
  rm -f "$dir"/*-averaged.abf "$dir"/*-subtracted.abf "$dir"/*-combined.abf "$dir"/*-reduced.abf \
    "$dir"/cat.out "$dir"/copy.out "$dir"/rss
  if ((keep == 0)); then rm -f "$dir"/{large1,large2,pair,many1,many2,few1,few2,tiny1,tiny2}.abf; rmdir "$dir" 2>/dev/null || true; fi
}
trap cleanup EXIT

median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
# Times are in microseconds, from bash's own clock.
seconds() { awk -v n="$1" 'BEGIN {printf "%.3f", n / 1e6}'; }

worst=0
worstName=
declare -A perSweep
printf '%-10s %-28s %10s %10s %7s %10s %7s %9s\n' shape method batch_s cat_s ratio copy_s vs_copy peak_MiB
# run LABEL SHAPE OUTPUT SOURCES... -- BATCH ARGS...
run() {
  local label=$1 shape=$2 output=$3
  shift 3
  local sources=()
  while [[ $1 != -- ]]; do sources+=("$1"); shift; done
  shift
  local tb=() tc=() td=()
  # Runs of a few milliseconds vary more between runs: five times as many of them.
  local n=$reps
  [[ $shape == few || $shape == tiny ]] && n=$((reps * 5))
  for ((r = 0; r < n; r++)); do
    local t0 t1
    rm -f "$dir/$output"
    t0=${EPOCHREALTIME/./}
    "$batch" "$@" --force >/dev/null
    t1=${EPOCHREALTIME/./}
    tb+=($((t1 - t0)))
    rm -f "$dir/$output"
    t0=${EPOCHREALTIME/./}
    cat "${sources[@]}" >"$dir/cat.out"
    t1=${EPOCHREALTIME/./}
    tc+=($((t1 - t0)))
    rm -f "$dir/cat.out"
    t0=${EPOCHREALTIME/./}
    for s in "${sources[@]}"; do dd if="$s" bs=64k status=none; done >"$dir/copy.out"
    t1=${EPOCHREALTIME/./}
    td+=($((t1 - t0)))
    rm -f "$dir/copy.out"
  done
  /usr/bin/time -f %M -o "$dir/rss" "$batch" "$@" --force >/dev/null
  rm -f "$dir/$output"
  local rss
  rss=$(tail -n 1 "$dir/rss")
  local mb mc md
  mb=$(median "${tb[@]}")
  mc=$(median "${tc[@]}")
  md=$(median "${td[@]}")
  local ratio
  ratio=$(awk -v b="$mb" -v c="$mc" 'BEGIN {printf "%.2f", b / c}')
  printf '%-10s %-28s %10s %10s %7s %10s %7s %9.1f\n' "$shape" "$label" "$(seconds "$mb")" \
    "$(seconds "$mc")" "$ratio" "$(seconds "$md")" \
    "$(awk -v b="$mb" -v d="$md" 'BEGIN {printf "%.2f", b / d}')" \
    "$(awk -v k="$rss" 'BEGIN {print k / 1024}')"
  # The tiny files only measure the fixed cost; against cat they compare process starts.
  if [[ $shape != tiny ]] && awk -v a="$ratio" -v b="$worst" 'BEGIN {exit !(a > b)}'; then
    worst=$ratio
    worstName="$shape $label"
  fi
  perSweep["$shape $label"]=$mb
}

d=$dir
for shape in large many few tiny; do
  a=$d/${shape}1.abf
  b=$d/${shape}2.abf
  run average "$shape" "${shape}1-averaged.abf" "$a" "$b" -- average "$a" "$b"
  run "subtract two files" "$shape" "${shape}1-subtracted.abf" "$a" "$b" -- subtract "$a" "$b"
  run "baseline subtraction" "$shape" "${shape}1-subtracted.abf" "$a" -- subtract "$a" --baseline 1
  run concat "$shape" "${shape}1-combined.abf" "$a" "$b" -- concat "$a" "$b"
done
run reduce pair pair-reduced.abf "$d/pair.abf" -- reduce "$d/pair.abf"

# Per sweep: the run of 100 sweeps is the fixed cost (start, header, commit), taken off both.
for method in average "subtract two files" "baseline subtraction" concat; do
  awk -v m="$method" -v few="${perSweep["few $method"]}" -v many="${perSweep["many $method"]}" \
    -v tiny="${perSweep["tiny $method"]}" \
    'BEGIN {f = (few - tiny) / 19900; n = (many - tiny) / 199900;
            printf "per sweep, %s: %.2f us at 20,000, %.2f us at 200,000 (%+.0f%%); fixed %.1f ms\n",
                   m, f, n, (n / f - 1) * 100, tiny / 1e3}'
done
echo "worst ratio: $worst ($worstName)"
