#!/usr/bin/env bash
# Unpacks the Windows zip into an empty folder and runs demo, average, concat and info --json
# from there under a fresh Wine prefix, and the desktop program's --version: the .exe files must
# run with nothing else installed.
# usage: scripts/test-windows-zip.sh ZIP [WINE]
set -euo pipefail
zip=$(realpath "$1")
wine=${2:-wine}
work=$(mktemp -d "${TMPDIR:-/tmp}/zip-test.XXXXXX")
# Wine's menu builder would copy Start menu entries into this machine's desktop menus.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
folder=$(ls "$work/unpacked")
cd "$work/unpacked/$folder"
[[ -f sweepmix.exe && -f sweepmix-batch.exe && -f README.txt && -f LICENSE ]]
mkdir -p "$WINEPREFIX"
"$wineserver" -p
"$wine" wineboot --init >/dev/null 2>&1 || true
run() { "$wine" sweepmix-batch.exe "$@"; }
run demo demo >/dev/null
averaged=$(run average 'demo\cell1.abf' 'demo\cell2.abf')
combined=$(run concat 'demo\cell1.abf' 'demo\cell2.abf:1..5')
[[ $averaged == 'demo\cell1-averaged.abf' && $combined == 'demo\cell1-combined.abf' ]]
[[ -s demo/cell1-averaged.abf && -s demo/cell1-combined.abf ]]
run info --json "$averaged" "$combined" >info.json
grep -q '"path": "demo\\\\cell1-averaged.abf"' info.json
[[ $("$wine" sweepmix.exe --version) == "sweepmix "[0-9]* ]]
echo "the zip's sweepmix.exe ran, its sweepmix-batch.exe ran demo, average, concat and info --json"
