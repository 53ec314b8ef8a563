#!/usr/bin/env bash
# Builds sweepmix-batch for Windows x64 (MinGW-w64 cross build in build-win/) and packs
# out/sweepmix-<version>-windows-x64.zip: sweepmix-batch.exe, README.txt and LICENSE.
# Prints the zip's path.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${SWEEPMIX_WINDOWS_BUILD:-build-win}
version=$(sed -n 's/^project(SweepMix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=sweepmix-$version-windows-x64

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release >&2
fi
cmake --build "$build" --target sweepmix-batch -j "$(nproc)" >&2

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
x86_64-w64-mingw32-strip -o "$stage/$name/sweepmix-batch.exe" "$build/cli/sweepmix-batch.exe"
cp LICENSE "$stage/$name/LICENSE"
# Windows line ends: Notepad shows the text as written.
sed "s/@VERSION@/$version/; s/\$/\r/" scripts/windows-readme.txt >"$stage/$name/README.txt"
mkdir -p out
rm -f "out/$name.zip"
(cd "$stage" && cmake -E tar cf "$root/out/$name.zip" --format=zip "$name")
echo "$root/out/$name.zip"
