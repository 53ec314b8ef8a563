#!/usr/bin/env bash
# Fresh machine to green tests: installs what is missing, builds and runs every test,
# once with g++ and once with clang under AddressSanitizer and UndefinedBehaviorSanitizer, then
# the Qt-free tests a third time as Windows programs (MinGW-w64) under Wine. It first checks the
# formatting of every C++ file (scripts/format.sh --check).
# SWEEPMIX_SKIP_SANITIZE=1 and SWEEPMIX_SKIP_WINDOWS=1 skip those passes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
# A file that scripts/format.sh would change fails the run before anything is built.
scripts/format.sh --check

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSWEEPMIX_TESTS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

if [[ "${SWEEPMIX_SKIP_SANITIZE:-0}" != 1 ]]; then
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSWEEPMIX_SANITIZE=ON -DSWEEPMIX_TESTS=ON
  cmake --build build-asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
    ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"
fi

if [[ "${SWEEPMIX_SKIP_WINDOWS:-0}" != 1 ]]; then
  # The prefix lives in the build directory; its server is kept running for the whole pass, so
  # that each test program starts in a fraction of a second instead of seconds.
  export WINEPREFIX=$PWD/build-win/wine WINEDEBUG=-all
  wine=/usr/lib/wine/wine64
  [[ -x $wine ]] || wine=wine
  wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DSWEEPMIX_TESTS=ON -DSWEEPMIX_LINUX_BATCH="$PWD/build/cli/sweepmix-batch"
  mkdir -p "$WINEPREFIX"
  "$wineserver" -p
  trap '"$wineserver" -k 2>/dev/null || true' EXIT
  # Wine's own services start here: started by a test, they would hold its output open and CTest
  # would wait for them.
  "$wine" wineboot --init >/dev/null 2>&1 </dev/null || true
  cmake --build build-win -j "$jobs"
  ctest --test-dir build-win --output-on-failure --no-tests=error -j "$jobs"
  { read -r zip; read -r msi; } < <(SWEEPMIX_WINDOWS_BUILD=build-win scripts/windows.sh)
  scripts/test-windows-zip.sh "$zip" "$wine"
  scripts/test-windows-msi.sh "$msi" "$wine"
  scripts/test-windows-gui.sh build-win build/cli/sweepmix-batch
  "$wineserver" -k 2>/dev/null || true
  trap - EXIT
fi
