#!/bin/sh
# Applies the project's .clang-format to every tracked C++ file; with --check, changes nothing and
# fails (listing them) when a file is not formatted.
set -eu
cd "$(dirname "$0")/.."

format=""
for candidate in clang-format clang-format-14 clang-format-15 clang-format-16; do
    if command -v "$candidate" >/dev/null 2>&1; then format=$candidate; break; fi
done
if [ -z "$format" ]; then
    echo "format.sh: clang-format not found (apt-get install clang-format)" >&2
    exit 2
fi

check=0
case "${1:-}" in
    --check) check=1 ;;
    "") ;;
    *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

files=$(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')
[ -n "$files" ] || exit 0
if [ "$check" = 1 ]; then
    unformatted=""
    for f in $files; do
        if ! "$format" --style=file "$f" | cmp -s - "$f"; then unformatted="$unformatted $f"; fi
    done
    if [ -n "$unformatted" ]; then
        echo "format.sh: not formatted:" >&2
        for f in $unformatted; do echo "  $f" >&2; done
        exit 1
    fi
else
    # shellcheck disable=SC2086
    printf '%s\n' $files | xargs "$format" --style=file -i
fi
