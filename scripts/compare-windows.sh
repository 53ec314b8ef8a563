#!/usr/bin/env bash
# Runs every method of sweepmix-batch on the demo recordings with the Linux build and with the
# Windows build (under Wine) and compares what they write byte for byte: the output files, what
# they print, info --json and export. Also names the Windows build must take whole: a folder
# with a space, a name with "ä", an extension in capitals, a path with backslashes and a drive.
# usage: scripts/compare-windows.sh LINUX_SWEEPMIX_BATCH WINDOWS_SWEEPMIX_BATCH_EXE [WINE]
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
wine=${3:-wine}
work=$(mktemp -d "${TMPDIR:-/tmp}/compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=${WINEDEBUG:--all}

onLinux() { (cd "$work/linux" && "$linux" "$@"); }
onWindows() { (cd "$work/windows" && "$wine" "$windows" "$@"); }

mkdir -p "$work/linux" "$work/windows"
onLinux demo . >/dev/null
onWindows demo . >/dev/null

status=0
same() {  # same WHAT LINUX_FILE WINDOWS_FILE
  if ! cmp -s "$2" "$3"; then
    echo "differs: $1" >&2
    status=1
  fi
}
both() {  # both NAME ARGS...: the same command on both builds, its output compared
  local name=$1
  shift
  local linuxStatus=0 windowsStatus=0
  onLinux "$@" >"$work/$name.linux.out" 2>&1 || linuxStatus=$?
  onWindows "$@" >"$work/$name.windows.out" 2>&1 || windowsStatus=$?
  if [[ $linuxStatus != "$windowsStatus" ]]; then
    echo "exit status differs: $name ($linuxStatus on Linux, $windowsStatus on Windows)" >&2
    status=1
  fi
  same "$name (printed)" "$work/$name.linux.out" "$work/$name.windows.out"
}

for f in cell1.abf cell2.abf pair.abf; do same "demo $f" "$work/linux/$f" "$work/windows/$f"; done
both average average cell1.abf cell2.abf
both concat concat cell1.abf cell2.abf:1..5
both subtract-baseline subtract cell1.abf --baseline 2 --suffix -base
both subtract-two subtract cell1.abf cell2.abf
both reduce reduce pair.abf
both refused average cell1.abf pair.abf
both exists average cell1.abf cell2.abf
for f in cell1-averaged.abf cell1-combined.abf cell1-base.abf cell1-subtracted.abf pair-reduced.abf; do
  same "$f" "$work/linux/$f" "$work/windows/$f"
done
# Bad input: the same exit status and one line naming the file, nothing written.
mkdir -p "$work/linux/folder" "$work/windows/folder"
sameStatus() {  # sameStatus NAME ARGS...
  local name=$1
  shift
  local linuxStatus=0 windowsStatus=0
  onLinux "$@" >/dev/null 2>"$work/$name.linux.err" || linuxStatus=$?
  onWindows "$@" >/dev/null 2>"$work/$name.windows.err" || windowsStatus=$?
  if [[ $linuxStatus != "$windowsStatus" || $(wc -l <"$work/$name.windows.err") != 1 ]]; then
    echo "bad input handled otherwise: $name ($linuxStatus on Linux, $windowsStatus on Windows)" >&2
    cat "$work/$name.windows.err" >&2
    status=1
  fi
}
sameStatus directory average folder cell1.abf
sameStatus missing average missing.abf cell1.abf
sameStatus refused-name average 'a<b>.abf' cell1.abf
ls "$work/windows" >"$work/after.windows"
ls "$work/linux" >"$work/after.linux"
same "nothing written on bad input" "$work/after.linux" "$work/after.windows"
both info info --json cell1-averaged.abf cell1-combined.abf pair-reduced.abf
both export export cell1-averaged.abf --sweeps 1..3

# Names: UTF-8 inside, UTF-16 to the system; drive letters and backslashes.
for side in linux windows; do
  mkdir -p "$work/$side/Messungen 2023"
  cp "$work/$side/cell1.abf" "$work/$side/Messungen 2023/Zelle_ä_07.abf"
  cp "$work/$side/cell2.abf" "$work/$side/Messungen 2023/CELL2.ABF"
done
onLinux average "Messungen 2023/Zelle_ä_07.abf" "Messungen 2023/CELL2.ABF" >/dev/null
zdrive="Z:$(echo "$work/windows" | tr / '\\')"
printed=$(onWindows average "$zdrive\\Messungen 2023\\Zelle_ä_07.abf" "Messungen 2023\\CELL2.ABF")
if [[ $printed != "$zdrive\\Messungen 2023\\Zelle_ä_07-averaged.abf" ]]; then
  echo "unexpected output name: $printed" >&2
  status=1
fi
same "average of renamed sources" "$work/linux/Messungen 2023/Zelle_ä_07-averaged.abf" \
  "$work/windows/Messungen 2023/Zelle_ä_07-averaged.abf"
# The output is a source, however it is spelt.
if onWindows average --suffix "" "$zdrive\\cell1.abf" "cell2.abf" >/dev/null 2>&1; then
  echo "wrote over a source" >&2
  status=1
fi
same "source untouched" "$work/linux/cell1.abf" "$work/windows/cell1.abf"
exit $status
