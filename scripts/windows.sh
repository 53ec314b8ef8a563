#!/usr/bin/env bash
# Builds SweepMix for Windows x64 (MinGW-w64 cross build in build-win/) and packs
# out/sweepmix-<version>-windows-x64.zip (sweepmix.exe, sweepmix-batch.exe, README.txt and
# LICENSE) and out/sweepmix-<version>-windows-x64.msi (the same files, a per-user installer made
# by wixl from packaging/windows/sweepmix.wxs). Prints the zip's path, then the installer's.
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
cmake --build "$build" --target sweepmix sweepmix-batch -j "$(nproc)" >&2

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
x86_64-w64-mingw32-strip -o "$stage/$name/sweepmix.exe" "$build/app/win32/sweepmix.exe"
x86_64-w64-mingw32-strip -o "$stage/$name/sweepmix-batch.exe" "$build/cli/sweepmix-batch.exe"
cp LICENSE "$stage/$name/LICENSE"
# Windows line ends: Notepad shows the text as written.
sed "s/@VERSION@/$version/; s/\$/\r/" scripts/windows-readme.txt >"$stage/$name/README.txt"
mkdir -p out
rm -f "out/$name.zip" "out/$name.msi"
(cd "$stage" && cmake -E tar cf "$root/out/$name.zip" --format=zip "$name")
# The installer's version has three parts.
msi_version=$version
while [[ $(tr -cd . <<<"$msi_version" | wc -c) -lt 2 ]]; do msi_version+=.0; done
# wixl finds the files by names relative to the folder it runs in.
cp "$build/app/win32/icon/sweepmix.ico" packaging/windows/sweepmix.wxs "$stage/"
(cd "$stage" && wixl -a x64 -o "$root/out/$name.msi" -D Version="$msi_version" \
  -D SourceDir="$name" -D Icon=sweepmix.ico sweepmix.wxs >&2)
echo "$root/out/$name.zip"
echo "$root/out/$name.msi"
