#!/usr/bin/env bash
# Screenshots of the desktop program on a virtual display, to look at (no test depends on them):
#   build/screenshots/main-window-average.png  the main window in mode On with the two demo
#                                               recordings selected and their average below them
# The program is driven as a user would: started on two files (which it concatenates at once),
# Parameters, Edit, "Average across files?" ticked, Go, and the dialog that comes back cancelled.
# usage: scripts/screenshot-average.sh [build-dir]   (needs xvfb-run, xdotool and ImageMagick's import)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
shots=$build/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots" "$work/config/sweepmix" "$work/home" "$work/data"
"$build/cli/sweepmix-batch" demo "$work/data" >/dev/null
printf '[General]\nMainWindow=O\nFont size=13\n' >"$work/config/sweepmix/SWEEPMIX.ini"

cat >"$work/drive.sh" <<'DRIVE'
#!/bin/sh
# $1 program, $2 picture, run in the data directory
set -u
"$1" cell1.abf cell2.abf &
pid=$!
window() {  # the first visible window whose name matches $1
  for i in $(seq 100); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
main=$(window '^SWEEPMIX - cell1.abf$') || { echo "no main window" >&2; kill $pid; exit 90; }
sleep 1
xdotool windowfocus --sync "$main" key --clearmodifiers alt+e
dialog=$(window '^SweepMix$') || { echo "no option dialog" >&2; kill $pid; exit 91; }
sleep 0.5
# "Average across files?" is the third switch of the method page.
xdotool mousemove --window "$dialog" 26 129 click 1
sleep 0.3
xdotool key --clearmodifiers alt+g
sleep 1.5
dialog=$(window '^SweepMix$') && xdotool windowfocus --sync "$dialog" key Escape
sleep 1.5
import -window root "$2"
xdotool windowfocus --sync "$main" key --clearmodifiers alt+f
sleep 0.5
xdotool key x
wait $pid
DRIVE

(cd "$work/data" &&
  env -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    timeout 120 xvfb-run -a -s '-screen 0 1280x1024x24' \
    sh "$work/drive.sh" "$build/app/sweepmix" "$work/screen.png")
[ -f "$work/data/cell1-averaged.abf" ] || { echo "screenshots: no average was written" >&2; exit 1; }
# The main window sits at the top left of the screen.
convert "$work/screen.png" -crop 700x500+0+0 +repage "$shots/main-window-average.png"
echo "$shots/main-window-average.png"
