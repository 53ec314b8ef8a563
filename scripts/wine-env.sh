# Sourced by the scripts that run the Windows programs under this machine's Wine: the prefix
# (WINEPREFIX, else the build's own), quiet, without the menu builder (it would copy entries
# into this machine's desktop menus); sets $wine and $wineserver and keeps a server running
# (one already running serves as well).
# usage: source scripts/wine-env.sh BUILD-WIN
export WINEPREFIX=${WINEPREFIX:-$PWD/$1/wine} WINEDEBUG=-all
export WINEDLLOVERRIDES=winemenubuilder.exe=d
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=wine
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
mkdir -p "$WINEPREFIX"
"$wineserver" -p 2>/dev/null || true
