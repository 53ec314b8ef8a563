#!/usr/bin/env bash
# Fresh machine to a running SweepMix: installs what is missing, builds, and shows it at work.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSWEEPMIX_TESTS=OFF
cmake --build build -j "$(nproc)"
exec scripts/demo.sh build/cli/sweepmix-batch
