#!/usr/bin/env bash
# Pictures of the Windows desktop program's parts under Wine on a virtual display, at 96 and 192
# dots per inch (Wine's LogPixels): the option dialog's three pages, the main window after a run
# with its traces and the readout of the pointer over them,
# Help, Preferences, About and the progress window. Writes
# build-win/screenshots/<part>-<dpi>dpi[-page<N>].png and prints their names.
# usage: scripts/screenshots-windows.sh   (runs itself on Xvfb through scripts/with-xvfb.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SWEEPMIX_WINDOWS_BUILD:-build-win}
if [[ -z ${SWEEPMIX_SCREENSHOTS_ON_DISPLAY:-} ]]; then
  cmake --build "$build" --target option-dialog-demo sweepmix >&2
  cmake --build "${SWEEPMIX_LINUX_BUILD:-build}" --target sweepmix-batch >&2
  SWEEPMIX_SCREENSHOTS_ON_DISPLAY=1 exec scripts/with-xvfb.sh "$0" "$@"
fi
source scripts/wine-env.sh "$build"
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot --init >/dev/null 2>&1 || true
out=$build/screenshots
mkdir -p "$out"
demo=$build/paramdlg/win32/option-dialog-demo.exe
sweepmix=$(realpath "$build/app/win32/sweepmix.exe")
batch=$(realpath "${SWEEPMIX_LINUX_BUILD:-build}/cli/sweepmix-batch")
out=$(realpath "$out")
work=$(mktemp -d "${TMPDIR:-/tmp}/windows-shots.XXXXXX")
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT

# Waits for a window of this title to be mapped; prints its id.
waitWindow() {
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [[ -n $id ]] && {
      echo "$id"
      return 0
    }
    sleep 0.1
  done
  echo "screenshots-windows: no window '$1'" >&2
  return 1
}

# The window with this title, once mapped and painted, into <out>/<name>-<dpi>dpi.png.
shoot() {
  window=$(waitWindow "$1")
  sleep 1  # the first paint
  import -window "$window" "$out/$2-$3dpi.png"
  echo "$out/$2-$3dpi.png"
}

# The program on two demo recordings in mode On: the main window after the run, Help from F1,
# Preferences from Alt+P, About from the Help menu; then a long run's progress window.
shootProgram() {
  local dpi=$1 settings
  settings=$(winepath -u "$("$wine" cmd /c echo '%APPDATA%' 2>/dev/null </dev/null | tr -d '\r')")/SweepMix
  mkdir -p "$settings"
  printf '[General]\r\nMainWindow=O\r\nStatusBoxOn=0\r\n' >"$settings/SWEEPMIX.ini"
  rm -rf "$work/data" && "$batch" demo "$work/data" >/dev/null
  (cd "$work/data" && "$wine" "$sweepmix" cell1.abf cell2.abf) &
  program_pid=$!
  # The pointer over the first band's traces, so the status bar shows its readout.
  main=$(waitWindow '^SWEEPMIX - cell1.abf$')
  sleep 1  # the first paint
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove --window "$main" $((WIDTH / 2)) $((HEIGHT / 5))
  sleep 0.5
  import -window "$main" "$out/main-window-${dpi}dpi.png"
  echo "$out/main-window-${dpi}dpi.png"
  xdotool windowfocus --sync "$main" key F1
  shoot '^SweepMix Help$' help "$dpi"
  xdotool windowfocus --sync "$window" key Escape
  xdotool windowfocus --sync "$main" key --clearmodifiers alt+p
  shoot '^SweepMix Preferences$' preferences "$dpi"
  xdotool windowfocus --sync "$window" key Escape
  xdotool windowfocus --sync "$main" key --clearmodifiers alt+h
  sleep 0.5
  xdotool key Down Return
  shoot '^About SweepMix$' about "$dpi"
  xdotool windowfocus --sync "$window" key Escape
  xdotool windowfocus --sync "$main" key --clearmodifiers alt+f
  sleep 0.5
  xdotool key x
  wait "$program_pid" || true

  # Thirty copies of a recording of 18000 sweeps keep the average busy for a while.
  (cd "$work/data" &&
    "$batch" concat --quiet --suffix -30 $(printf 'cell1.abf %.0s' $(seq 30)) &&
    "$batch" concat --quiet --suffix -900 $(printf 'cell1-30.abf %.0s' $(seq 30)) &&
    "$batch" concat --quiet --suffix -2 cell1-30-900.abf cell1-30-900.abf &&
    mv cell1-30-900-2.abf big.abf)
  printf '[General]\r\nMainWindow=O\r\nStatusBoxOn=0\r\n[Parameters]\r\nAverage across files?=1\r\n' \
    >"$settings/SWEEPMIX.ini"
  (cd "$work/data" && "$wine" "$sweepmix" $(printf 'big.abf %.0s' $(seq 30))) &
  program_pid=$!
  window=$(waitWindow 'big-averaged')
  sleep 0.5  # its first paint
  import -window "$window" "$out/progress-${dpi}dpi.png"
  echo "$out/progress-${dpi}dpi.png"
  xdotool windowfocus --sync "$window" key Escape
  main=$(waitWindow '^SWEEPMIX - big.abf$')
  xdotool windowfocus --sync "$main" key --clearmodifiers alt+f
  sleep 0.5
  xdotool key x
  wait "$program_pid" || true
  rm -f "$settings/SWEEPMIX.ini"
}

for dpi in 96 192; do
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  "$wineserver" -k 2>/dev/null || true  # the setting is read when the server starts
  "$wineserver" -p
  for page in 1 2 3; do
    "$wine" "$demo" "$page" &
    program=$!
    window=$(waitWindow '^SweepMix')
    sleep 1  # the first paint
    picture=$out/option-dialog-${dpi}dpi-page$page.png
    import -window "$window" "$picture"
    xdotool key --window "$window" Escape
    wait "$program" || true
    echo "$picture"
  done
  shootProgram "$dpi"
done
