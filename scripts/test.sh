#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks) and runs the
# test suite; OpenGL and widget tests run on an Xvfb display with Mesa's software GL.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build="${KESTOVA_BUILD_DIR:-$root/build}"
export LIBGL_ALWAYS_SOFTWARE=1
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX" \
  ctest --output-on-failure --parallel "$(nproc)" "$@"
