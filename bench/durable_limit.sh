#!/usr/bin/env bash
# Every combine method of sweepmix-batch against the durable limit: reading its sources through
# user memory (dd bs=256k to /dev/null) plus writing its output's size and flushing it
# (dd if=/dev/zero bs=256k conv=fsync). Also against a plain copy (cat of the sources into one
# file, not flushed). Long sweeps (1 GiB sources), 200,000 short sweeps, and a two-channel file
# for reduce.
#
# Usage: bench/durable_limit.sh NAME=BUILD_DIR [NAME=BUILD_DIR ...]
#   Each BUILD_DIR holds a Release cli/sweepmix-batch; the first one also bench/vs_cat_files,
#   which writes the sources once. Several builds run interleaved in the same loop, so that
#   their figures come from one run of the machine.
# Environment: SWEEPMIX_BENCH_DIR (default /tmp/perf-bench), REPS (default 5), SHAPES (default
#   "large many pair"), METHODS (default "average subtract baseline concat"; reduce runs on pair).
# Every command is timed bare with bash's clock; outputs are removed before every run. Peak RSS
# comes from one more run of each build and method under /usr/bin/time -f %M, not timed: the
# wrapper's own start costs milliseconds. Medians of REPS.
set -euo pipefail

(($# > 0)) || { sed -n '2,17p' "$0" >&2; exit 2; }
names=()
declare -A batchOf
for arg in "$@"; do
  name=${arg%%=*}
  build=${arg#*=}
  [[ -x $build/cli/sweepmix-batch ]] || { echo "missing $build/cli/sweepmix-batch" >&2; exit 2; }
  names+=("$name")
  batchOf[$name]=$build/cli/sweepmix-batch
done
first=${1#*=}
maker=$first/bench/vs_cat_files
[[ -x $maker ]] || { echo "missing $maker: build the vs_cat_files target" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "missing /usr/bin/time" >&2; exit 2; }

dir=${SWEEPMIX_BENCH_DIR:-/tmp/perf-bench}
reps=${REPS:-5}
shapes=${SHAPES:-large many pair}
methods=" ${METHODS:-average subtract baseline concat} "
mkdir -p "$dir"
echo "sources in $dir (written once, kept)" >&2
"$maker" "$dir"
outputs() { rm -f "$dir"/*-averaged.abf "$dir"/*-subtracted.abf "$dir"/*-combined.abf \
  "$dir"/*-reduced.abf "$dir"/*.partial-* "$dir"/limit.out "$dir"/copy.out "$dir"/rss; }
trap outputs EXIT
outputs

median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
seconds() { awk -v n="$1" 'BEGIN {printf "%.3f", n / 1e6}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
now() { echo "${EPOCHREALTIME/./}"; }

header="| shape | method | limit s | copy s"
rule="|---|---|---|---"
for name in "${names[@]}"; do
  header+=" | $name s | $name / limit | $name / copy | $name peak MiB"
  rule+="|---|---|---|---"
done
echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$header |"
echo "$rule|"

# run SHAPE LABEL OUTPUT SOURCES... -- BATCH ARGS...
run() {
  local shape=$1 label=$2 output=$dir/$3
  shift 3
  local sources=()
  while [[ $1 != -- ]]; do sources+=("$1"); shift; done
  shift
  local -A times rss
  local limit=() copy=() size=0 t0 name
  for name in "${names[@]}"; do
    times[$name]=""
    rm -f "$output"
    /usr/bin/time -f %M -o "$dir/rss" "${batchOf[$name]}" "$@" --force >/dev/null
    rss[$name]=$(tail -n 1 "$dir/rss")
    rm -f "$output"
    sync -f "$dir"
  done
  for ((r = 0; r < reps; r++)); do
    for name in "${names[@]}"; do
      rm -f "$output"
      t0=$(now)
      "${batchOf[$name]}" "$@" --force >/dev/null
      times[$name]+=" $(($(now) - t0))"
      size=$(stat -c %s "$output")
      rm -f "$output"
    done
    rm -f "$dir/limit.out"
    t0=$(now)
    for s in "${sources[@]}"; do dd if="$s" of=/dev/null bs=256k status=none; done
    dd if=/dev/zero of="$dir/limit.out" bs=256k iflag=count_bytes count="$size" conv=fsync \
      status=none
    limit+=($(($(now) - t0)))
    rm -f "$dir/limit.out" "$dir/copy.out"
    t0=$(now)
    cat "${sources[@]}" >"$dir/copy.out"
    copy+=($(($(now) - t0)))
    # Its dirty pages would be written back during the next timed run.
    sync -f "$dir/copy.out"
    rm -f "$dir/copy.out"
  done
  local ml mc line
  ml=$(median "${limit[@]}")
  mc=$(median "${copy[@]}")
  line="| $shape | $label | $(seconds "$ml") | $(seconds "$mc")"
  for name in "${names[@]}"; do
    local m
    # shellcheck disable=SC2086
    m=$(median ${times[$name]})
    line+=" | $(seconds "$m") | $(ratio "$m" "$ml") | $(ratio "$m" "$mc")"
    line+=" | $(awk -v k="${rss[$name]}" 'BEGIN {printf "%.1f", k / 1024}')"
  done
  echo "$line |"
}

for shape in $shapes; do
  if [[ $shape == pair ]]; then
    run pair reduce pair-reduced.abf "$dir/pair.abf" -- reduce "$dir/pair.abf"
    continue
  fi
  a=$dir/${shape}1.abf
  b=$dir/${shape}2.abf
  [[ $methods == *" average "* ]] &&
    run "$shape" average "${shape}1-averaged.abf" "$a" "$b" -- average "$a" "$b"
  [[ $methods == *" subtract "* ]] &&
    run "$shape" "subtract two files" "${shape}1-subtracted.abf" "$a" "$b" -- subtract "$a" "$b"
  [[ $methods == *" baseline "* ]] &&
    run "$shape" "baseline subtraction" "${shape}1-subtracted.abf" "$a" -- subtract "$a" --baseline 1
  [[ $methods == *" concat "* ]] &&
    run "$shape" concat "${shape}1-combined.abf" "$a" "$b" -- concat "$a" "$b"
done
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
