#!/usr/bin/env bash
# Pictures of the desktop program as a user sees it: the real sweepmix on a virtual display of
# its own, driven from the keyboard and mouse with xdotool, captured with ImageMagick's import.
# Run after a build (scripts/run.sh or scripts/test.sh); writes BUILD_DIR/screenshots/sweepmix-*.png:
#   main-window, main-window-readout (the pointer over the first band, its value in the status
#   bar), main-window-counts (View, Stored counts), view-channel-menu (View, Channel open),
#   dialog-page1..3 (the option dialog on Combine Method, File Information and File Suffix for a
#   two-file selection), parameter-error, help, after-go (the box that names what Go wrote),
#   dialog-menu (a right click on the option dialog's background), progress-cancel (the progress
#   window half way, with Cancel); and BUILD_DIR/screenshots/plot-cell1.png and
#   plot-pair-vm.png, what `sweepmix-batch plot` draws of the demo current and potential.
# Usage: scripts/screenshots.sh [BUILD_DIR]     (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(cd "${1:-build}" && pwd)
program=$build/app/sweepmix
batch=$build/cli/sweepmix-batch
if [[ ! -x $program || ! -x $batch ]]; then
  echo "screenshots: build first ($program and $batch are needed)" >&2
  exit 2
fi
for tool in xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing; run scripts/deps.sh" >&2; exit 2; }
done
if [[ -z ${SWEEPMIX_ON_XVFB:-} ]]; then
  exec env SWEEPMIX_ON_XVFB=1 timeout 300 "$root/scripts/with-xvfb.sh" "$0" "$build"
fi

out=$build/screenshots
mkdir -p "$out"
scratch=$(mktemp -d)
pid=
finish() {
  if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap finish EXIT
mkdir -p "$scratch/config/sweepmix" "$scratch/home" "$scratch/demo"
# Mode On shows the main window; MessageBox=1 reports a bad field in a box.
printf '[General]\nMainWindow=O\nMessageBox=1\n' >"$scratch/config/sweepmix/SWEEPMIX.ini"
"$batch" demo "$scratch/demo" >/dev/null
"$batch" plot "$scratch/demo/cell1.abf" --out "$out/plot-cell1.png"
"$batch" plot "$scratch/demo/pair.abf" --channel 1 --out "$out/plot-pair-vm.png" --size 800x300

cd "$scratch/demo"
# Its files (the dialog's backup among them) stay in the scratch directory: tests running at the
# same time check that the shared temporary directory holds nothing of theirs.
env -u QT_QPA_PLATFORM HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
  XDG_RUNTIME_DIR="$scratch" TMPDIR="$scratch" "$program" cell1.abf cell2.abf 2>"$scratch/log" &
pid=$!

# Waits up to 60 s until the command succeeds; gives up when the program has ended.
waitFor() {
  for _ in $(seq 600); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || { echo "screenshots: sweepmix ended early" >&2; cat "$scratch/log" >&2; exit 1; }
    sleep 0.1
  done
  echo "screenshots: gave up waiting for: $*" >&2
  exit 1
}
# found NAME: sets $window to the visible window of this exact title.
found() { window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1); [[ -n $window ]]; }
gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
exists() { [[ -e $1 ]]; }
# shot NAME WINDOW: the window as it is drawn now (a moment for its first paint first).
shot() {
  sleep 0.5
  import -window "$2" "$out/sweepmix-$1.png"
  echo "$out/sweepmix-$1.png"
}
geometry() { xdotool getwindowgeometry --shell "$1"; }

waitFor exists cell1-combined.abf  # the command line's run
# "Status upon completion?" is on: a box names what was written, before the main window shows.
waitFor found SWEEPMIX
shot after-go "$window"
xdotool windowfocus --sync "$window"
xdotool key Return
waitFor gone SWEEPMIX
waitFor found 'SWEEPMIX - cell1.abf'
main=$window
shot main-window "$main"

# The pointer over the first band, near the trough of the evoked currents: the status bar reads
# the value under it.
xdotool mousemove --window "$main" 190 95
sleep 0.3
xdotool mousemove --window "$main" 192 96
shot main-window-readout "$main"
xdotool mousemove --window "$main" 0 0

# View, Stored counts; then View, Channel open, with the whole main window and its menus.
xdotool windowfocus --sync "$main"
xdotool key alt+v c
shot main-window-counts "$main"
xdotool key alt+v c
xdotool key alt+v h
sleep 0.8
eval "$(geometry "$main" | sed 's/^/M/')"
import -window root -crop "${MWIDTH}x${MHEIGHT}+$MX+$MY" +repage "$out/sweepmix-view-channel-menu.png"
echo "$out/sweepmix-view-channel-menu.png"
xdotool key Escape Escape
sleep 0.3

xdotool windowfocus --sync "$main"
xdotool key alt+e
waitFor found SweepMix
dialog=$window
xdotool windowfocus --sync "$dialog"
shot dialog-page1 "$dialog"
# The wheel over the tab strip turns the pages.
for page in 2 3; do
  xdotool mousemove --window "$dialog" 20 50 click 5
  shot "dialog-page$page" "$dialog"
done
xdotool mousemove --window "$dialog" 20 50 click 4
# A right click on the background, near the bottom left corner: the dialog and its menu.
eval "$(geometry "$dialog" | sed 's/^/D/')"
xdotool mousemove --window "$dialog" 8 $((DHEIGHT - 60)) click 3
sleep 0.8
import -window root -crop "$((DWIDTH + 220))x$((DHEIGHT + 120))+$DX+$DY" +repage \
  "$out/sweepmix-dialog-menu.png"
echo "$out/sweepmix-dialog-menu.png"
xdotool key Escape
sleep 0.3
# A sweep list out of range in the first file's field, then Tab.
xdotool mousemove --window "$dialog" 70 80 click --repeat 3 1
xdotool key ctrl+a
xdotool type 0..99
xdotool key Tab
waitFor found 'Parameter Error'
box=$window
sleep 0.5
# Both windows: the smallest part of the screen that holds them.
eval "$(geometry "$dialog" | sed 's/^/D/')"
eval "$(geometry "$box" | sed 's/^/B/')"
x0=$((DX < BX ? DX : BX)) y0=$((DY < BY ? DY : BY))
x1=$((DX + DWIDTH > BX + BWIDTH ? DX + DWIDTH : BX + BWIDTH))
y1=$((DY + DHEIGHT > BY + BHEIGHT ? DY + DHEIGHT : BY + BHEIGHT))
import -window root -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage "$out/sweepmix-parameter-error.png"
echo "$out/sweepmix-parameter-error.png"
xdotool windowfocus --sync "$box"
xdotool key Return
waitFor gone 'Parameter Error'
xdotool windowfocus --sync "$dialog"
xdotool key Escape
waitFor gone SweepMix

xdotool windowfocus --sync "$main"
xdotool key F1
waitFor found 'SWEEPMIX Help'
shot help "$window"

xdotool windowfocus --sync "$main"
xdotool key alt+f
menuOpen() { [[ $(xdotool search --onlyvisible --classname sweepmix | wc -l) -ge 3 ]]; }
waitFor menuOpen
xdotool key x
wait "$pid"
pid=

# The progress window half way, drawn by the test that pictures it.
env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$scratch" TMPDIR="$scratch" \
  "$build/app/app_tests" --gtest_filter=ProgressScreenshot.* >/dev/null
echo "$out/sweepmix-progress-cancel.png"
