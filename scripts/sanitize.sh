#!/usr/bin/env bash
# Builds the tests that need no display (ctest label "plain") with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs them.  Only those
# tests and what they run are built: no benchmarks, no GL tests, no program.
# The tree (scripts/sanitized-build.sh) is the one the fuzz lane uses.
# KESTOVA_BUILD_TARGETS may narrow the build to some test programs, and the
# arguments go to ctest (e.g. -R to run only theirs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KESTOVA_ASAN_BUILD_DIR:-$root/build-asan}"
read -r -a targets <<<"${KESTOVA_BUILD_TARGETS:-kestova_plain_tests}"
KESTOVA_ASAN_BUILD_DIR="$build" "$root/scripts/sanitized-build.sh" "${targets[@]}"
# The leak check at exit sometimes crashed in its own tracer (a bogus dynamic
# TLS block recorded through the runtime's __tls_get_addr interception, about
# one run in twelve of a window test program, with both GCC's and clang's
# runtimes).  Without that interception the dynamic TLS of loaded plugins is
# not a root of the leak search, which can only report more, never hide a
# leak; the suite reports none.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
rm -f Testing/Temporary/LastTestsFailed.log
"$root/scripts/timed.sh" "ctest $(basename "$build")" \
  ctest --output-on-failure --no-tests=error --label-regex '^plain$' --parallel "$("$root/scripts/test-jobs.sh")" "$@" ||
  { rc=$?; "$root/scripts/failed-tests.sh" "ctest $(basename "$build")"; exit "$rc"; }
