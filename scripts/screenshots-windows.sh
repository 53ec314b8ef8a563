#!/usr/bin/env bash
# Pictures of the Windows desktop program's parts under Wine on a virtual display: the option
# dialog's three pages at 96 and 192 dots per inch (Wine's LogPixels). Writes
# build-win/screenshots/option-dialog-<dpi>dpi-page<N>.png and prints their names.
# usage: scripts/screenshots-windows.sh   (runs itself on Xvfb through scripts/with-xvfb.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SWEEPMIX_WINDOWS_BUILD:-build-win}
if [[ -z ${SWEEPMIX_SCREENSHOTS_ON_DISPLAY:-} ]]; then
  cmake --build "$build" --target option-dialog-demo >&2
  SWEEPMIX_SCREENSHOTS_ON_DISPLAY=1 exec scripts/with-xvfb.sh "$0" "$@"
fi
# Wine's menu builder would copy entries into this machine's desktop menus.
export WINEPREFIX=${WINEPREFIX:-$PWD/$build/wine} WINEDEBUG=-all
export WINEDLLOVERRIDES=winemenubuilder.exe=d
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=wine
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
mkdir -p "$WINEPREFIX"
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot --init >/dev/null 2>&1 || true
out=$build/screenshots
mkdir -p "$out"
demo=$build/paramdlg/win32/option-dialog-demo.exe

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
done
