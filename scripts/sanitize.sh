#!/usr/bin/env bash
# Builds the tree with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the tests that need no display (ctest label "plain").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KESTOVA_ASAN_BUILD_DIR:-$root/build-asan}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
KESTOVA_BUILD_DIR="$build" "$root/scripts/build.sh" -DKESTOVA_BUILD_TESTS=ON -DKESTOVA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
ctest --output-on-failure --no-tests=error --label-regex '^plain$' --parallel "${KESTOVA_TEST_JOBS:-$(nproc)}" "$@"
