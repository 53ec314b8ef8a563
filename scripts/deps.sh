#!/usr/bin/env bash
# Installs the Debian packages SweepMix needs, only those that are missing.
set -euo pipefail
# Qt 6 Widgets is the desktop program's window layer; Xvfb, xdotool and xauth let the tests run
# the real program on a virtual display, ImageMagick's import takes its screenshots;
# fonts-dejavu-core gives Qt a font everywhere.
packages=(g++ cmake ninja-build clang clang-format libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev libcli11-dev nlohmann-json3-dev qt6-base-dev fonts-dejavu-core xvfb xauth
          xdotool x11-apps imagemagick time)
# Installing and packaging: icons drawn by rsvg-convert, man pages by scdoc, the desktop files
# checked by their validators, the package by lintian and tried with the desktop's own tools.
packages+=(ccache librsvg2-bin scdoc desktop-file-utils appstream shared-mime-info xdg-utils
           libfile-mimeinfo-perl man-db bash-completion x11-utils lintian dpkg-dev)
# The Windows build and its tests under Wine (scripts/test.sh, scripts/windows.sh).
packages+=(g++-mingw-w64-x86-64-posix wine64 googletest)
# The Windows installer (scripts/windows.sh) is made by wixl (msitools).
packages+=(wixl)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
