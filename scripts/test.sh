#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks) and runs the
# test suite; OpenGL and widget tests run on an Xvfb display with Mesa's software GL.
# Both build options are set here, whatever an earlier run.sh left in the cache.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DKESTOVA_BUILD_TESTS=ON -DKESTOVA_BUILD_BENCH=ON
build="${KESTOVA_BUILD_DIR:-$root/build}"
export LIBGL_ALWAYS_SOFTWARE=1
cd "$build"
rm -f Testing/Temporary/LastTestsFailed.log
# A build without tests must not pass as a green run.
"$root/scripts/timed.sh" "ctest $(basename "$build")" \
  "$root/scripts/xvfb.sh" ctest --output-on-failure --no-tests=error --parallel "$("$root/scripts/test-jobs.sh")" "$@" ||
  { rc=$?; "$root/scripts/failed-tests.sh" "ctest $(basename "$build")"; exit "$rc"; }
