#!/usr/bin/env bash
# Builds the Debian package of SweepMix, checks it with lintian (no errors allowed) and prints
# its path. Usage: scripts/package.sh [BUILD_DIR]
# Without BUILD_DIR it makes a Release build without tests in build-package; a BUILD_DIR that is
# already configured (for instance build/ after scripts/test.sh) is packaged as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh >&2
build=${1:-build-package}
if [[ ! -f $build/CMakeCache.txt ]]; then
  options=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DSWEEPMIX_TESTS=OFF)
  if command -v ccache >/dev/null; then
    options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  # Debian's hardening flags, as for a package of Debian's own; the About box shows the build
  # date on purpose, so -Wdate-time is left out.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cppflags=$(dpkg-buildflags --get CPPFLAGS | sed 's/-Wdate-time//')
  CFLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
    LDFLAGS=$(dpkg-buildflags --get LDFLAGS) cmake -S . -B "$build" "${options[@]}" >&2
fi
cmake --build "$build" -j "$(nproc)" >&2
rm -f "$build"/sweepmix_*.deb
(cd "$build" && cpack -G DEB >&2)
debs=("$build"/sweepmix_*.deb)
deb=$(realpath "${debs[0]}")
# Errors fail the build; warnings are shown.
lintian --fail-on error "$deb" >&2 || {
  echo "package.sh: lintian found errors in $deb" >&2
  exit 1
}
echo "$deb"
