#!/bin/bash
# The bash completion of sweepmix-batch, driven as bash-completion drives it, in a folder of
# data files and others. Usage: completion_test.sh COMPLETION_FILE SWEEPMIX_BATCH
# bash-completion is not written for set -e or set -u.
source /usr/share/bash-completion/bash_completion
source "$1"
batch=$2
dir=$(mktemp -d "${TMPDIR:-/tmp}/completion.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir"
touch a.abf B.ABF c.dat notes.txt picture.png
mkdir sub
"$batch" demo sub >/dev/null
"$batch" concat sub/cell1.abf sub/cell2.abf:1..3 >/dev/null  # 13 sweeps

status=0
# expect "WORDS..." "SORTED COMPLETIONS"
expect() {
    read -ra COMP_WORDS <<<"$1"
    COMP_WORDS[0]=$batch
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=${1/#sweepmix-batch/$batch}
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _sweepmix_batch
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ *$//')
    if [[ $got != "$2" ]]; then
        echo "completion of '$1': got '$got', expected '$2'" >&2
        status=1
    fi
}
expect "sweepmix-batch " "--help --version average concat demo export info plot reduce subtract"
expect "sweepmix-batch av" "average"
expect "sweepmix-batch average " "B.ABF a.abf c.dat sub"
expect "sweepmix-batch average a.abf --" "--dry-run --force --help --quiet --suffix"
expect "sweepmix-batch subtract --" "--baseline --dry-run --force --help --invert --quiet --suffix"
expect "sweepmix-batch info --" "--help --json"
expect "sweepmix-batch export --" "--channel --counts --help --sweeps"
expect "sweepmix-batch plot --" "--channel --counts --help --out --size"
expect "sweepmix-batch plot a.abf --out " "picture.png sub"
expect "sweepmix-batch average a.abf:1" ""
# Every sweep of a recording after its colon; nothing for a file that is not one.
expect "sweepmix-batch average sub/cell1.abf:" "1..10"
expect "sweepmix-batch plot sub/cell1-combined.abf:" "1..13"
expect "sweepmix-batch average a.abf:" ""
expect "sweepmix-batch average missing.abf:" ""
expect "sweepmix-batch average --suffix " ""
expect "sweepmix-batch demo " "sub"
exit $status
