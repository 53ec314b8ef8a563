#!/usr/bin/env bash
# Fuzzes every target for SECONDS each, one after the other (or all at once with -j): builds the
# libFuzzer executables (clang, ASan + UBSan) in build-fuzz/, starts each from its builder-made seeds and its committed
# corpus (fuzz/corpus/<target>/), with a memory limit and TMPDIR in memory. Prints executions and
# findings per target and exits non-zero when any target found something. New inputs that add
# coverage go to build-fuzz/corpus/<target>/ (kept between runs); crash inputs to
# build-fuzz/findings/<target>/.
#
#   scripts/fuzz.sh [-j] SECONDS [TARGET...]     -j: all targets at once instead of in turn
#   FUZZ_BUILD=DIR                                another build directory (default build-fuzz)
#   FUZZ_RUNS=N                                   also stop a target after N executions
set -euo pipefail
cd "$(dirname "$0")/.."

parallel=0
if [[ ${1:-} == -j ]]; then
  parallel=1
  shift
fi
if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [-j] SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=(sweeplist profile abfread abfcopy combine parameters oldheader)
fi

build=${FUZZ_BUILD:-build-fuzz}
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSWEEPMIX_FUZZ=ON -DSWEEPMIX_TESTS=OFF > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "$(nproc)" --target sweepmix-fuzz-seeds \
  "${targets[@]/#/fuzz_}" > "$build/build.log" 2>&1 || { tail -50 "$build/build.log" >&2; exit 1; }

seeds=$build/seeds
rm -rf "$seeds"
"$build/fuzz/sweepmix-fuzz-seeds" "$seeds"

# An in-memory temporary directory of our own, removed at the end.
shm=/dev/shm
[[ -d $shm && -w $shm ]] || shm=${TMPDIR:-/tmp}
tmp=$(mktemp -d "$shm/sweepmix-fuzz.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
# Findings of earlier runs stay in the findings folders; only this run's are counted.
touch "$tmp/started"

run_target() {
  local target=$1 corpus=$build/corpus/$1 findings=$build/findings/$1
  mkdir -p "$corpus" "$findings" "$tmp/$target"
  local inputs=("$corpus" "$seeds/$target")
  [[ -d fuzz/corpus/$target ]] && inputs+=("fuzz/corpus/$target")
  local status=0
  TMPDIR=$tmp/$target ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -runs="${FUZZ_RUNS:--1}" -rss_limit_mb=2048 -max_len=16384 \
    -timeout=30 -print_final_stats=1 -artifact_prefix="$findings/" "${inputs[@]}" \
    > "$build/$target.log" 2>&1 || status=$?
  echo "$status" > "$build/$target.status"
}

if [[ $parallel -eq 1 ]]; then
  for target in "${targets[@]}"; do run_target "$target" & done
  wait
else
  for target in "${targets[@]}"; do run_target "$target"; done
fi

failed=0
printf '%-10s %12s %8s %8s %s\n' target executions exec/s coverage findings
for target in "${targets[@]}"; do
  log=$build/$target.log
  findings=$build/findings/$target
  status=$(cat "$build/$target.status")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  # libFuzzer also keeps inputs that ran slowly (slow-unit-*), which a loaded machine makes of
  # any input; crashes, leaks, timeouts and memory overruns are the findings.
  found=$(find "$findings" -type f ! -name 'slow-unit-*' -newer "$tmp/started" | wc -l)
  printf '%-10s %12s %8s %8s %s\n' "$target" "${runs:-?}" "${rate:-?}" "${cov:-?}" "$found"
  if [[ $status -ne 0 || $found -ne 0 ]]; then
    failed=1
    echo "fuzz_$target: finding (status $status), see $log and $findings/" >&2
    grep -m5 -E 'ERROR|property failed|SUMMARY' "$log" >&2 || true
  fi
done
exit $failed
