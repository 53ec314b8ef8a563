#!/usr/bin/env bash
# The Windows desktop program end to end under Wine on a virtual display:
#  1. started with two recordings it averages them with the method saved in its settings into
#     the same bytes as the Linux sweepmix-batch and shows its main window with the traces drawn
#     (the first sweep's colour covers a line's worth of pixels); F1 shows Help and
#     Escape closes it, Alt+E shows the option dialog and Escape closes it, and File, Exit from
#     the keyboard ends the program with status 0;
#  2. a Go on recordings large enough to show the progress window, cancelled once the window
#     appears, leaves no output and no partial file, and the program still ends through File, Exit.
# usage: scripts/test-windows-gui.sh [BUILD-WIN] [LINUX-BATCH]   (runs itself on Xvfb)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win}
batch=${2:-build/cli/sweepmix-batch}
if [[ -z ${SWEEPMIX_GUI_TEST_ON_DISPLAY:-} ]]; then
  SWEEPMIX_GUI_TEST_ON_DISPLAY=1 exec scripts/with-xvfb.sh "$0" "$build" "$batch"
fi
program=$(realpath "$build/app/win32/sweepmix.exe")
batch=$(realpath "$batch")
source scripts/wine-env.sh "$build"
work=$(mktemp -d "${TMPDIR:-/tmp}/gui-test.XXXXXX")
cleanup() {
  [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$wine" wineboot --init >/dev/null 2>&1 </dev/null || true

shots=$PWD/$build/screenshots
mkdir -p "$shots"
fail() {
  echo "test-windows-gui: $*" >&2
  import -window root "$shots/gui-test-failed.png" 2>/dev/null &&
    echo "test-windows-gui: the screen is in $shots/gui-test-failed.png" >&2
  exit 1
}
# Waits up to 60 s until the command succeeds; fails at once when the program has ended.
waitFor() {
  for _ in $(seq 600); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for: $*"
    sleep 0.1
  done
  fail "gave up waiting for: $*"
}
# Sets $window to the visible window whose title matches.
shown() { window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [[ -n $window ]]; }
gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# How many windows of the program are mapped (an open menu is one more).
mapped() { xdotool search --onlyvisible --classname sweepmix.exe 2>/dev/null | wc -l; }
moreThan() { (($(mapped) > $1)); }
# The window $1 shows traces: at least 100 pixels of the colour the first sweep of a band gets.
tracesShown() {
  import -window "$1" "$work/window.png" 2>/dev/null &&
    (($(convert "$work/window.png" txt:- | grep -ci '#1F77B4') >= 100))
}
# File, Exit from the keyboard in the main window; the program must end with status 0.
fileExit() {
  waitFor shown '^SWEEPMIX - '
  xdotool windowfocus --sync "$window"
  local before
  before=$(mapped)
  xdotool key --clearmodifiers alt+f
  waitFor moreThan "$before"  # the File menu
  xdotool key x
  wait "$pid" || fail "the program ended with status $?"
  pid=
}

# The settings of the program in this prefix: %APPDATA%\SweepMix\SWEEPMIX.ini.
appdata=$("$wine" cmd /c echo '%APPDATA%' 2>/dev/null </dev/null | tr -d '\r')
settings=$(winepath -u "$appdata" 2>/dev/null)/SweepMix
mkdir -p "$settings"
trap 'cleanup; rm -f "$settings/SWEEPMIX.ini"' EXIT

"$batch" demo "$work/data" >/dev/null
mkdir "$work/linux"
cp "$work/data/cell1.abf" "$work/data/cell2.abf" "$work/linux/"
"$batch" average --quiet "$work/linux/cell1.abf" "$work/linux/cell2.abf"

# 1. The saved method on the command line's names, the window, Help and the option dialog from
#    their keys, File, Exit.
printf '[General]\r\nMainWindow=O\r\nStatusBoxOn=0\r\n[Parameters]\r\nAverage across files?=1\r\n' \
  >"$settings/SWEEPMIX.ini"
cd "$work/data"
"$wine" "$program" cell1.abf cell2.abf &
pid=$!
waitFor shown '^SWEEPMIX - cell1.abf$'  # the main window, after the run
[[ -f cell1-averaged.abf ]] || fail "no cell1-averaged.abf when the main window came"
cmp cell1-averaged.abf "$work/linux/cell1-averaged.abf" ||
  fail "the Windows program's average differs from the Linux sweepmix-batch's"
main=$window
waitFor tracesShown "$main"
xdotool windowfocus --sync "$main"
xdotool key F1
waitFor shown '^SweepMix Help$'
xdotool windowfocus --sync "$window"
xdotool key Escape
waitFor gone '^SweepMix Help$'
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+e
waitFor shown '^SweepMix$'  # the option dialog
xdotool windowfocus --sync "$window"
xdotool key Escape
waitFor gone '^SweepMix$'
fileExit
grep -q 'Average across files?=1' "$settings/SWEEPMIX.ini" || fail "the method was not kept"

# 2. A long Go cancelled through its progress window.
"$batch" concat --quiet --suffix -30 $(printf 'cell1.abf %.0s' $(seq 30))
"$batch" concat --quiet --suffix -900 $(printf 'cell1-30.abf %.0s' $(seq 30))
# 18000 sweeps: the average of thirty copies runs for seconds, the window shows after half of one.
"$batch" concat --quiet --suffix -2 cell1-30-900.abf cell1-30-900.abf
mkdir "$work/big"
mv cell1-30-900-2.abf "$work/big/big.abf"
cd "$work/big"
printf '[General]\r\nMainWindow=O\r\nStatusBoxOn=0\r\n[Parameters]\r\nAverage across files?=1\r\n' \
  >"$settings/SWEEPMIX.ini"
"$wine" "$program" $(printf 'big.abf %.0s' $(seq 30)) &
pid=$!
waitFor shown 'big-averaged'
progress=$window
xdotool windowfocus --sync "$progress"
xdotool key Escape
waitFor gone 'big-averaged'
fileExit
leftovers=$(ls -A | grep -v '^big\.abf$' || true)
[[ -z $leftovers ]] || fail "a cancelled Go left: $leftovers"
echo "test-windows-gui: the saved average written as on Linux, the traces shown, Help, the option dialog and File, Exit; a cancelled Go left nothing"
