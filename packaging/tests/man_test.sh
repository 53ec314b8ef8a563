#!/bin/sh
# The generated man pages render without a warning, and the page of sweepmix-batch names every
# option that a command's --help lists, as the page of sweepmix names every option of its --help.
# Usage: man_test.sh MAN_DIR SCD_DIR SWEEPMIX_BATCH SWEEPMIX
set -eu
mandir=$1
scd=$2
batch=$3
program=$4
status=0
for page in sweepmix.1 sweepmix-batch.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$mandir/$page.gz" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "man test: $page: $warnings" >&2
        status=1
    fi
done
for command in "" average subtract concat reduce info export demo plot; do
    # shellcheck disable=SC2086
    for option in $("$batch" $command --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        grep -q -- "\*$option\*" "$scd/sweepmix-batch.1.scd" || {
            echo "man test: sweepmix-batch $command $option is not in the man page" >&2
            status=1
        }
    done
done
for option in $("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "\*$option\*" "$scd/sweepmix.1.scd" || {
        echo "man test: sweepmix $option is not in the man page" >&2
        status=1
    }
done
exit $status
