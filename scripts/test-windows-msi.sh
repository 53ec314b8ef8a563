#!/usr/bin/env bash
# Installs the Windows installer quietly under a fresh Wine prefix, runs the installed program,
# checks the Start menu entry and the .abf association, uninstalls it quietly and checks that
# nothing of it is left: the user's files and keys as before the install, except the settings
# folder the program writes (%APPDATA%\SweepMix), which stays.
# usage: scripts/test-windows-msi.sh MSI [WINE]
set -euo pipefail
msi=$(realpath "$1")
wine=${2:-wine}
work=$(mktemp -d "${TMPDIR:-/tmp}/msi-test.XXXXXX")
# Wine's menu builder would copy the Start menu entry into this machine's desktop menus.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  [[ -n ${KEEP:-} ]] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "test-windows-msi: $*" >&2
  exit 1
}
mkdir -p "$WINEPREFIX"
"$wineserver" -p
"$wine" wineboot --init >/dev/null 2>&1 || true
users=$WINEPREFIX/drive_c/users/$(id -un)
# Files under the user's folder and the user's keys. The installer's own bookkeeping (empty
# keys and a folder it makes on first use) is the system's, not ours.
snapshot() {
  (cd "$WINEPREFIX/drive_c/users" && find . -path '*/Temp' -prune -o -print | sort |
    grep -v '/AppData/Roaming/Microsoft/Installer$')
  "$wine" reg query 'HKCU\Software' /s 2>/dev/null | tr -d '\r' |
    grep -v -e '^HKEY_CURRENT_USER\\Software\\Microsoft\\Installer' -e '^ *$' || true
}
snapshot >"$work/before"

"$wine" msiexec /i "$msi" /qn || fail "msiexec /i failed"
installed=$users/AppData/Local/Programs/SweepMix
for f in sweepmix.exe sweepmix-batch.exe README.txt LICENSE; do
  [[ -f $installed/$f ]] || fail "$f is not installed in $installed"
done
[[ -f "$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/SweepMix.lnk" ]] ||
  fail "no Start menu entry"
version=$("$wine" 'C:\users\'"$(id -un)"'\AppData\Local\Programs\SweepMix\sweepmix.exe' --version)
[[ $version == "sweepmix "* ]] || fail "the installed sweepmix.exe --version wrote '$version'"
"$wine" reg query 'HKCU\Software\Classes\.abf' | tr -d '\r' | grep -q 'REG_SZ *SweepMix.abf$' ||
  fail ".abf is not associated"
command=$("$wine" reg query 'HKCU\Software\Classes\SweepMix.abf\shell\open\command' | tr -d '\r')
grep -qF '\Programs\SweepMix\sweepmix.exe" "%1"' <<<"$command" || fail "open command: $command"
"$wine" reg query 'HKCU\Software\Classes\SweepMix.abf\DefaultIcon' | tr -d '\r' |
  grep -qF 'sweepmix.exe",0' || fail "no icon for .abf files"
"$wine" uninstaller --list | tr -d '\r' | grep -q '|SweepMix$' || fail "not in the list of installed programs"

# The program's settings, written after the install, are the user's.
mkdir -p "$users/AppData/Roaming/SweepMix"
echo '[Settings]' >"$users/AppData/Roaming/SweepMix/sweepmix.ini"
"$wine" msiexec /x "$msi" /qn || fail "msiexec /x failed"
snapshot >"$work/after"
left=$(diff "$work/before" "$work/after" | grep '^[<>]' |
  grep -v '^> \./[^/]*/AppData/Roaming/SweepMix\(/sweepmix\.ini\)\?$' || true)
[[ -z $left ]] || fail "the uninstall left or changed: $left"
! "$wine" uninstaller --list | tr -d '\r' | grep -q '|SweepMix$' || fail "still in the list of installed programs"
[[ -f "$users/AppData/Roaming/SweepMix/sweepmix.ini" ]] || fail "the settings went with the program"
echo "the installer installed, registered .abf, ran sweepmix.exe and uninstalled leaving nothing"
