#!/usr/bin/env bash
# Shows sweepmix-batch at work: writes the demo recordings into a fresh out/demo, averages,
# concatenates and reduces them, describes the results and draws two of them as PNG pictures.
# usage: scripts/demo.sh [path/to/sweepmix-batch]
set -euo pipefail
batch=$(realpath "${1:-build/cli/sweepmix-batch}")
cd "$(dirname "$0")/.."
out=out/demo
rm -rf "$out"
mkdir -p "$out"

run() {
  echo "\$ sweepmix-batch $*" >&2
  "$batch" "$@"
}

run demo "$out"
averaged=$(run average "$out/cell1.abf" "$out/cell2.abf")
echo "$averaged"
combined=$(run concat "$out/cell1.abf" "$out/cell2.abf:1..5")
echo "$combined"
reduced=$(run reduce "$out/pair.abf")
echo "$reduced"
run info "$averaged" "$combined" "$reduced"
# Pictures of a source and of the average (the sweeps of each file drawn over each other).
run plot "$out/cell1.abf" --out "$out/cell1.png"
run plot "$averaged" --out "$out/cell1-averaged.png"
