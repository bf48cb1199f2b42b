#!/usr/bin/env bash
# Checks that every folder of code includes only the folders below it in the layer order,
# so that no circle of includes runs between folders. A folder not in the order is refused
# until it is given its place. Tests, benchmarks and fuzzers may include anything.
#     tools/check-layers.sh [SOURCE_ROOT]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

# Each folder with the folders directly beneath it, from the bottom up; a folder may
# include what those include in turn.
declare -A below
order=()
layer() {
    local folder=$1
    shift
    local all=" "
    for dep in "$@"; do
        [ -n "${below[$dep]+x}" ] || { echo "layer order: $dep is named before its place" >&2; exit 2; }
        all+="$dep ${below[$dep]} "
    done
    below[$folder]=$all
    order+=("$folder")
}
layer base
layer rules base
layer platform base
layer platform/ui base
layer platform/qt platform/ui platform
layer game rules
layer settings platform
layer pgn game
layer engine settings rules
layer database pgn
layer controller database engine platform/ui
layer board controller platform/ui
layer dialogs board
layer window dialogs
layer plugins engine
layer tools database engine plugins platform/qt

folder_of() {
    case $1 in
        platform/qt/*) echo platform/qt ;;
        platform/ui/*) echo platform/ui ;;
        platform/*) echo platform ;;
        */*) echo "${1%%/*}" ;;
        *) echo "" ;;
    esac
}

failures=0
while IFS= read -r file; do
    own=$(folder_of "$file")
    case $own in tests | bench | fuzz | build | "") continue ;; esac
    if [ -z "${below[$own]+x}" ]; then
        echo "$file: the folder $own has no place in the layer order (tools/check-layers.sh)"
        failures=$((failures + 1))
        continue
    fi
    while IFS= read -r included; do
        target=$(folder_of "$included")
        [ -z "$target" ] || [ "$target" = "$own" ] && continue
        case " ${below[$own]} " in
            *" $target "*) ;;
            *)
                echo "$file includes $included: $target is not below $own"
                failures=$((failures + 1))
                ;;
        esac
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -path ./build -prune -o -path ./.git -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)

if [ "$failures" -ne 0 ]; then
    echo "$failures include(s) against the layer order"
    exit 1
fi
echo "layers: every include points downward"
