#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test: a normal build with warnings as
# errors, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded
# tests under ThreadSanitizer, and each fuzzer for a short, fixed time.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
export QT_QPA_PLATFORM=offscreen
fuzz_seconds=${PAWNWISE_FUZZ_SECONDS:-15}
configure() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DPAWNWISE_WERROR=ON "$@" >/dev/null
}

echo "== formatting"
unformatted=$(git ls-files '*.cpp' '*.h' | xargs -r clang-format --dry-run -Werror 2>&1 | grep -c 'error:' || true)
if [ "$unformatted" != "0" ]; then
    git ls-files '*.cpp' '*.h' | xargs -r clang-format --dry-run -Werror
    exit 1
fi

echo "== normal build"
configure build/ci-release -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/ci-release
(cd build/ci-release && ctest --output-on-failure -j"$(nproc)")

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
configure build/ci-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAWNWISE_SANITIZE=address-undefined \
    -DPAWNWISE_BENCH=OFF
cmake --build build/ci-asan
(cd build/ci-asan && ctest --output-on-failure -j"$(nproc)")

echo "== ThreadSanitizer (threaded tests)"
configure build/ci-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAWNWISE_SANITIZE=thread \
    -DPAWNWISE_BENCH=OFF
cmake --build build/ci-tsan --target threaded_tests
(cd build/ci-tsan && ctest --output-on-failure -j"$(nproc)" -L threaded --no-tests=ignore)

echo "== fuzzers (${fuzz_seconds}s each)"
CC=clang CXX=clang++ configure build/ci-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAWNWISE_FUZZ=ON \
    -DPAWNWISE_GUI=OFF -DPAWNWISE_BENCH=OFF
cmake --build build/ci-fuzz --target fuzzers
for fuzzer in build/ci-fuzz/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    echo "-- $(basename "$fuzzer")"
    "$fuzzer" -max_total_time="$fuzz_seconds" -print_final_stats=0 2>&1 | tail -n 2
done
echo "== all tests passed"
