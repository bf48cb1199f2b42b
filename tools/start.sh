#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAWNWISE_BENCH=OFF >/dev/null
cmake --build build/release
if [ -x build/release/bin/pawnwise ]; then
    exec build/release/bin/pawnwise "$@"
fi
# Until the window program exists, show the rules at work on the start position.
exec build/release/bin/pawnwise-cli moves "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
