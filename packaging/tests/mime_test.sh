#!/bin/sh
# The MIME package in a database of its own: recordings by name (either case) and by their first
# bytes, .dat only by those bytes, and look-alikes that our type recognition refuses left alone.
# Usage: mime_test.sh MIME_PACKAGE SWEEPMIX_BATCH
set -eu
package=$1
batch=$2
dir=$(mktemp -d "${TMPDIR:-/tmp}/mime.XXXXXX")
trap 'rm -rf "$dir"' EXIT
type=application/x-abf-recording

mkdir -p "$dir/share/mime/packages" "$dir/files"
cp "$package" "$dir/share/mime/packages/"
cp /usr/share/mime/packages/freedesktop.org.xml "$dir/share/mime/packages/"
XDG_DATA_HOME="$dir/share" XDG_DATA_DIRS="$dir/share" update-mime-database "$dir/share/mime"
[ -f "$dir/share/mime/mime.cache" ] || { echo "mime test: no database written" >&2; exit 1; }

cd "$dir/files"
"$batch" demo . >/dev/null
cp cell1.abf CELL2.ABF
cp cell1.abf cell1.dat
cp cell1.abf noname
# Little-endian 32-bit words as bytes.
words() { for w in "$@"; do printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((w & 255)) \
    $((w >> 8 & 255)) $((w >> 16 & 255)) $((w >> 24 & 255)))"; done; }
body() { head -c 504 /dev/zero; }
{ words 0x41200000 0x40000000 0x44800000; body; } >ieee-recording.dat
{ words 0x3f800000 0x3f800000 0x44800000; body; } >ieee-episodic.dat
{ words 0x84200000 0x84000000 0x8a000000; body; } >mbf-recording.dat
{ words 0x81000000 0x82400000 0x8a000000; body; } >mbf-episodic.dat
{ words 0x41200000 0x41100000 0x44800000; body; } >nine-channels.dat
{ words 0x40000000 0x40000000 0x44800000; body; } >kind-two.dat
{ printf 'ATF\t1.0\n'; body; } >text.dat
{ printf ' FBA'; body; } >reversed.dat
body >zeros.dat

status=0
expect() {
    got=$(XDG_DATA_HOME="$dir/share" XDG_DATA_DIRS="$dir/share" mimetype --brief "$1")
    if { [ "$2" = ours ] && [ "$got" != "$type" ]; } || { [ "$2" = other ] && [ "$got" = "$type" ]; }; then
        echo "mime test: $1 is $got (expected $2)" >&2
        status=1
    fi
}
for f in cell1.abf CELL2.ABF cell1.dat noname ieee-recording.dat ieee-episodic.dat \
         mbf-recording.dat mbf-episodic.dat; do
    expect "$f" ours
done
for f in nine-channels.dat kind-two.dat text.dat reversed.dat zeros.dat; do expect "$f" other; done
exit $status
