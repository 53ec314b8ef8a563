#!/usr/bin/env bash
# Fresh machine to a running SweepMix: installs what is missing, builds, and shows it at work.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSWEEPMIX_TESTS=OFF
cmake --build build -j "$(nproc)"
if [[ -x build/cli/sweepmix-batch ]]; then
  exec scripts/demo.sh build/cli/sweepmix-batch
fi
echo "SweepMix is built. The ABF library, platform layer and combine engine are libraries so far;"
echo "the command-line tool sweepmix-batch arrives with the batch front end."
