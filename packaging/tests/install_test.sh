#!/bin/sh
# Installs the build into a staging prefix and runs the programs from there: the versions, a
# demo, an average and a plot (which needs the private helper folder), with nothing of the
# build tree on the way. Usage: install_test.sh BUILD_DIR
set -eu
build=$1
stage=$(mktemp -d "${TMPDIR:-/tmp}/install.XXXXXX")
trap 'rm -rf "$stage"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$stage/usr" >"$stage/install.log" 2>&1 ||
    { cat "$stage/install.log" >&2; fail "cmake --install failed"; }
# The build tree must not be reachable: a copy of the installed tree is what runs.
mv "$stage/usr" "$stage/moved"
prefix=$stage/moved

id=org.sweepmix.SweepMix
for f in bin/sweepmix bin/sweepmix-batch libexec/sweepmix/sweepmix-plot \
         share/doc/sweepmix/copyright share/applications/$id.desktop \
         share/mime/packages/$id.xml share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
         share/icons/hicolor/256x256/apps/$id.png share/man/man1/sweepmix.1.gz \
         share/man/man1/sweepmix-batch.1.gz share/bash-completion/completions/sweepmix-batch; do
    [ -f "$prefix/$f" ] || fail "missing $f"
done
[ ! -e "$prefix/bin/sweepmix-plot" ] || fail "sweepmix-plot is in bin/"

version=$("$prefix/bin/sweepmix-batch" --version)
case $version in "sweepmix-batch "[0-9]*) ;; *) fail "sweepmix-batch --version said '$version'" ;; esac
gui=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/sweepmix" --version)
[ "$gui" = "sweepmix ${version#sweepmix-batch }" ] || fail "sweepmix --version said '$gui'"

work=$stage/work
mkdir "$work"
cd "$work"
# An empty PATH apart from the system's: no sweepmix-plot can come from it.
PATH=/usr/bin:/bin
"$prefix/bin/sweepmix-batch" demo . >/dev/null
"$prefix/bin/sweepmix-batch" average cell1.abf cell2.abf >/dev/null
[ -f cell1-averaged.abf ] || fail "average wrote no output"
"$prefix/bin/sweepmix-batch" plot cell1-averaged.abf --out avg.png >/dev/null ||
    fail "plot did not run sweepmix-plot from the helper folder"
[ -s avg.png ] || fail "plot wrote no picture"
echo "install test: ran from $prefix"
