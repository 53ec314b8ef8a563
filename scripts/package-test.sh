#!/usr/bin/env bash
# Tries the Debian package as a user would: installs it with apt-get, runs both programs from
# their installed places, asks the desktop's tools about the installed files, starts the desktop
# program on a virtual display, then purges the package and checks that nothing of it is left.
# Needs root (or sudo) and a machine where sweepmix is not installed; CI runs it after
# scripts/package.sh. Usage: scripts/package-test.sh PATH/sweepmix_VERSION_ARCH.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if (($# != 1)) || [[ ! -f $1 ]]; then
  echo "usage: $0 PATH/sweepmix_VERSION_ARCH.deb" >&2
  exit 2
fi
deb=$(realpath "$1")
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
id=org.sweepmix.SweepMix
type=application/x-abf-recording
step() { echo "package test: $*"; }
fail() {
  echo "package test: FAILED: $*" >&2
  exit 1
}
scratch=$(mktemp -d)
installed=0
finish() {
  ((installed)) && $sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq sweepmix >/dev/null 2>&1
  rm -rf "$scratch"
}
trap finish EXIT

if dpkg-query -W -f='${Status}' sweepmix 2>/dev/null | grep -q "installed"; then
  fail "sweepmix is installed already; remove it first"
fi
version=$(dpkg-deb -f "$deb" Version)
# Slimmed images tell dpkg to drop man pages; the man -w check below cannot pass there.
if grep -qs '^path-exclude=*/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
  fail "dpkg is set to drop man pages (/etc/dpkg/dpkg.cfg.d); this test needs them installed"
fi

step "apt-get install $deb"
installed=1
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$scratch/apt.log" 2>&1 ||
  { cat "$scratch/apt.log" >&2; fail "apt-get install"; }
dpkg-query -L sweepmix | sort >"$scratch/files"

step "the programs, from PATH"
[[ $(command -v sweepmix-batch) == /usr/bin/sweepmix-batch ]] || fail "sweepmix-batch is not /usr/bin/sweepmix-batch"
[[ $(sweepmix-batch --version) == "sweepmix-batch $version" ]] || fail "sweepmix-batch --version: $(sweepmix-batch --version)"
[[ $(env -u DISPLAY -u WAYLAND_DISPLAY sweepmix --version) == "sweepmix $version" ]] || fail "sweepmix --version"
mkdir "$scratch/work" "$scratch/home" "$scratch/config" "$scratch/runtime"
chmod 700 "$scratch/runtime"
cd "$scratch/work"
sweepmix-batch demo . >/dev/null
sweepmix-batch average cell1.abf cell2.abf >/dev/null
[[ -s cell1-averaged.abf ]] || fail "average wrote no output"
sweepmix-batch plot cell1-averaged.abf --out average.png >/dev/null
[[ -s average.png ]] || fail "plot wrote no picture"

step "the desktop's view of the installed files"
[[ $(xdg-mime query filetype cell1.abf) == "$type" ]] || fail "xdg-mime: cell1.abf is $(xdg-mime query filetype cell1.abf)"
cp cell1.abf recording.dat
[[ $(xdg-mime query filetype recording.dat) == "$type" ]] || fail "xdg-mime: an ABF file named .dat is $(xdg-mime query filetype recording.dat)"
desktop-file-validate /usr/share/applications/$id.desktop || fail "desktop-file-validate"
# A file manager opens recordings with SweepMix.
[[ $(xdg-mime query default "$type") == "$id.desktop" ]] ||
  fail "xdg-mime: $type opens with '$(xdg-mime query default "$type")'"
appstreamcli validate --no-net /usr/share/metainfo/$id.metainfo.xml >"$scratch/as.log" 2>&1 ||
  { cat "$scratch/as.log" >&2; fail "appstreamcli validate"; }
[[ $(man -w sweepmix-batch) == /usr/share/man/man1/sweepmix-batch.1.gz ]] || fail "man -w sweepmix-batch: $(man -w sweepmix-batch)"
[[ $(man -w sweepmix) == /usr/share/man/man1/sweepmix.1.gz ]] || fail "man -w sweepmix"

step "sweepmix on two recordings, on a virtual display"
# Mode On: the main window shows after the names on the command line are combined.
mkdir -p "$scratch/config/sweepmix"
printf '[General]\nMainWindow=O\n' >"$scratch/config/sweepmix/SWEEPMIX.ini"
cat >"$scratch/gui.sh" <<'SH'
#!/bin/sh
/usr/bin/sweepmix cell1.abf cell2.abf &
pid=$!
i=0
while [ $i -lt 600 ]; do
  wid=$(xdotool search --onlyvisible --classname sweepmix 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  kill -0 $pid 2>/dev/null || { echo "sweepmix ended early" >&2; exit 91; }
  sleep 0.1
  i=$((i + 1))
done
[ -n "$wid" ] || { echo "no window of sweepmix" >&2; kill $pid; exit 90; }
echo "window $wid: $(xdotool getwindowname "$wid")"
# The window carries the program's icon.
xprop -id "$wid" _NET_WM_ICON | head -c 200 | grep -q "_NET_WM_ICON(CARDINAL) = " ||
  { echo "the window has no icon" >&2; kill $pid; exit 92; }
kill $pid
wait $pid 2>/dev/null
exit 0
SH
env -u QT_QPA_PLATFORM HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
  XDG_RUNTIME_DIR="$scratch/runtime" \
  timeout 120 "$root/scripts/with-xvfb.sh" sh "$scratch/gui.sh" || fail "sweepmix under Xvfb (status $?)"

step "apt-get purge sweepmix"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq sweepmix >"$scratch/apt.log" 2>&1 ||
  { cat "$scratch/apt.log" >&2; fail "apt-get purge"; }
installed=0
if dpkg-query -W -f='${Status}' sweepmix 2>/dev/null | grep -q "installed"; then fail "still installed"; fi
left=0
while read -r path; do
  # Folders the system shares (/usr/share, ...) stay; files and our own folders must go.
  if [[ -e $path && ( ! -d $path || $path == */sweepmix ) ]]; then
    echo "left behind: $path" >&2
    left=1
  fi
done <"$scratch/files"
((left == 0)) || fail "files of the package are left"
[[ ! -e /usr/libexec/sweepmix && ! -e /usr/share/doc/sweepmix ]] || fail "folders of the package are left"
# What the triggers made from our files goes with them.
[[ ! -e /usr/share/mime/$type.xml ]] || fail "the MIME database still holds $type"
[[ $(xdg-mime query filetype cell1.abf) != "$type" ]] || fail "xdg-mime still names $type"
! grep -qs "$id" /usr/share/applications/mimeinfo.cache || fail "the menu's MIME cache still names $id"
hash -r
! command -v sweepmix-batch >/dev/null || fail "sweepmix-batch is still on PATH"
step "passed"
