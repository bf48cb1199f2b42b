#!/bin/sh
# Measures indexing and complete reading of PGN against other tools on the same generated
# files, in the same run, and prints the ratios:
#   indexing      pawnwise-cli pgn index        against  grep -c '^\[Event '
#   every move    pawnwise-cli pgn check        against  pgn-extract, and Scid's import
#   a big file    loading one game and searching (bench_pgn with PAWNWISE_BENCH_PGN)
# A tool that is not installed is skipped. Files go to $TMPDIR (default /tmp) and are
# removed at the end.
#
#   bench/pgn-compare.sh BUILD_DIR [INDEX_GAMES [CHECK_GAMES]]   (200000 and 50000)
#
# Use a Release build (cmake -DCMAKE_BUILD_TYPE=Release). The machine's load is printed
# beside the figures; only ratios of the same run compare.
set -eu

build=${1:?usage: pgn-compare.sh BUILD_DIR [INDEX_GAMES [CHECK_GAMES]]}
index_games=${2:-200000}
check_games=${3:-50000}
cli=$build/bin/pawnwise-cli
gen=$build/bin/pawnwise-pgngen
bench=$build/bench/bench_pgn
PATH=$PATH:/usr/games
folder=$(mktemp -d "${TMPDIR:-/tmp}/pawnwise-compare-XXXXXX")
trap 'rm -rf "$folder"' EXIT INT TERM

# Wall-clock seconds of a command, its output thrown away (into a file: GNU grep stops at
# the first match when its output is /dev/null).
seconds() {
    start=$(date +%s.%N)
    "$@" > "$folder/output" 2>&1 || true
    end=$(date +%s.%N)
    echo "$start $end" | awk '{ printf "%.3f", $2 - $1 }'
}
ratio() { echo "$1 $2" | awk '{ if ($2 > 0) printf "%.2f", $1 / $2; else print "-" }'; }
rate() { echo "$1 $2" | awk '{ if ($2 > 0) printf "%.0f", $1 / $2; else print "-" }'; }
load() { uptime | sed 's/.*load average: //'; }

echo "generating $index_games and $check_games games..."
"$gen" "$folder/index.pgn" "$index_games" 1
"$gen" "$folder/check.pgn" "$check_games" 2
size=$(stat -c %s "$folder/index.pgn")
cat "$folder/index.pgn" "$folder/check.pgn" > /dev/null   # into the page cache

echo
echo "== indexing $index_games games, $size bytes (load $(load))"
grep_time=$(seconds grep -c '^\[Event ' "$folder/index.pgn")
ours_time=$(seconds "$cli" pgn index "$folder/index.pgn")
figures=$("$cli" pgn index --figures "$folder/index.pgn")
echo "grep -c:           $grep_time s"
echo "pawnwise index:    $ours_time s   ratio to grep $(ratio "$ours_time" "$grep_time") (goal 2.5 at most)"
echo "$figures" | sed 's/^/    /'

echo
echo "== reading every move of $check_games games (load $(load))"
check_time=$(seconds "$cli" pgn check "$folder/check.pgn")
echo "pawnwise check:    $check_time s   $(rate "$check_games" "$check_time") games/s"
if command -v pgn-extract > /dev/null 2>&1; then
    extract_time=$(seconds pgn-extract -s -o /dev/null "$folder/check.pgn")
    echo "pgn-extract:       $extract_time s   $(rate "$check_games" "$extract_time") games/s   ours is $(ratio "$extract_time" "$check_time") times as fast"
else
    echo "pgn-extract:       not installed, skipped"
fi
if command -v tkscid > /dev/null 2>&1 && command -v sc_import > /dev/null 2>&1; then
    printf 'set b [sc_base create [lindex $argv 0]]\nsc_base close $b\n' > "$folder/create.tcl"
    if tkscid "$folder/create.tcl" "$folder/scid" > /dev/null 2>&1; then
        scid_time=$(seconds sc_import "$folder/scid" "$folder/check.pgn")
        echo "Scid import:       $scid_time s   $(rate "$check_games" "$scid_time") games/s   ours is $(ratio "$scid_time" "$check_time") times as fast"
    else
        echo "Scid import:       tkscid cannot run here (it may need DISPLAY), skipped"
    fi
else
    echo "Scid import:       not installed, skipped"
fi

echo
echo "== loading a game and searching, $index_games games (load $(load))"
if [ -x "$bench" ]; then
    PAWNWISE_BENCH_PGN="$folder/index.pgn" "$bench" --benchmark_filter='BigFile' 2>&1 |
        grep -E '^BM_' | sed 's/^/    /'
else
    echo "bench_pgn not built, skipped"
fi
