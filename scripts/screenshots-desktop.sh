#!/usr/bin/env bash
# Pictures of SweepMix as an installed desktop program: an install into a scratch prefix whose
# share/ the desktop sees (XDG_DATA_DIRS), the real sweepmix on a virtual display of its own.
# Writes BUILD_DIR/screenshots/sweepmix-file-dialog.png (the file dialog naming the type of the
# recordings) and sweepmix-window-icon.png (the main window in a title bar with its icon; that
# needs a window manager, openbox, which is used when installed: apt-get install openbox).
# Usage: scripts/screenshots-desktop.sh [BUILD_DIR]     (default build, after a build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(cd "${1:-build}" && pwd)
for tool in xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing; run scripts/deps.sh" >&2; exit 2; }
done
if [[ -z ${SWEEPMIX_ON_XVFB:-} ]]; then
  exec env SWEEPMIX_ON_XVFB=1 timeout 300 "$root/scripts/with-xvfb.sh" "$0" "$build"
fi

out=$build/screenshots
mkdir -p "$out"
scratch=$(mktemp -d)
pids=()
finish() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap finish EXIT
cmake --install "$build" --prefix "$scratch/usr" >/dev/null 2>&1
mkdir -p "$scratch/config/sweepmix" "$scratch/home/lab" "$scratch/runtime"
chmod 700 "$scratch/runtime"
"$scratch/usr/bin/sweepmix-batch" demo "$scratch/home/lab" >/dev/null
cp "$scratch/home/lab/pair.abf" "$scratch/home/lab/OLD-PAIR.DAT"
printf 'sample,1\n0,12\n' >"$scratch/home/lab/notes.csv"
run() {
  env -u QT_QPA_PLATFORM HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
    XDG_DATA_DIRS="$scratch/usr/share:/usr/share" XDG_RUNTIME_DIR="$scratch/runtime" \
    TMPDIR="$scratch" "$scratch/usr/bin/sweepmix" "$@" 2>>"$scratch/log" &
  pids+=($!)
}
waitFor() {
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  echo "screenshots: gave up waiting for: $*" >&2
  cat "$scratch/log" >&2
  exit 1
}
found() { window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1); [[ -n $window ]]; }

if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
fi

# No names: the program starts with the file dialog, in ~/lab on a first run.
printf '[General]\nMainWindow=N\n' >"$scratch/config/sweepmix/SWEEPMIX.ini"
run
waitFor found '^Open$'
# Wide enough for the Type column to show the type's whole name.
xdotool windowsize --sync "$window" 1100 480 2>/dev/null || true
sleep 1
waitFor found '^Open$'
# A double click on the right edge of a column's header fits the column to its contents: Type,
# then Size (the dialog's own column widths cut both short).
for edge in 487 423; do
  xdotool mousemove --window "$window" "$edge" 50 click --repeat 2 --delay 80 1
  sleep 0.3
done
xdotool mousemove --window "$window" 600 300
sleep 0.5
import -window root -crop 1180x560+0+0 +repage "$out/sweepmix-file-dialog.png"
echo "$out/sweepmix-file-dialog.png"
kill "${pids[-1]}"

# Mode On: the main window on two recordings, with its icon in the title bar.
printf '[General]\nMainWindow=O\n' >"$scratch/config/sweepmix/SWEEPMIX.ini"
cd "$scratch/home/lab"
run cell1.abf cell2.abf
waitFor found 'SWEEPMIX - cell1.abf'
sleep 1.5
import -window root "$scratch/full.png"
eval "$(xdotool getwindowgeometry --shell "$window")"
# The frame around the window: the title bar sits above its client area.
import -window root -crop "$((WIDTH + 40))x$((HEIGHT + 60))+$((X > 20 ? X - 20 : 0))+$((Y > 40 ? Y - 40 : 0))" \
  +repage "$out/sweepmix-window-icon.png"
echo "$out/sweepmix-window-icon.png"
