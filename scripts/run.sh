#!/usr/bin/env bash
# Fresh machine to a running SweepMix: installs what is missing, builds, writes the demo
# recordings and opens the desktop program on them; without a display it shows the same engine
# at work on the command line instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
if [[ -f build/CMakeCache.txt ]]; then
  cmake -S . -B build  # as configured before (scripts/test.sh's tests stay built)
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSWEEPMIX_TESTS=OFF
fi
cmake --build build -j "$(nproc)"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  rm -rf out/demo
  mkdir -p out/demo
  build/cli/sweepmix-batch demo out/demo
  echo "Starting sweepmix on out/demo/cell1.abf and out/demo/cell2.abf" >&2
  exec build/app/sweepmix out/demo/cell1.abf out/demo/cell2.abf
fi
scripts/demo.sh build/cli/sweepmix-batch
cat >&2 <<'TEXT'

No display (DISPLAY and WAYLAND_DISPLAY are not set), so the desktop program was not started.
On a desktop, run:      build/app/sweepmix out/demo/cell1.abf out/demo/cell2.abf
On a virtual display:   xvfb-run -a build/app/sweepmix out/demo/cell1.abf out/demo/cell2.abf
TEXT
