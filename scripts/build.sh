#!/usr/bin/env bash
# Configures and builds the tree into ./build with Ninja and ccache; KESTOVA_JOBS
# bounds the parallel jobs (all cores by default), KESTOVA_BUILD_TARGETS names
# the targets to build (all by default), KESTOVA_DEBUG_INFO=lines|full the
# debug information and KESTOVA_BENCH_OPTIMIZATION the benchmarks' -O level
# (both kept from the last configure when unset).  Prints the
# build's wall and CPU time, and adds that line to the file KESTOVA_TIMES
# names, if set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/kestova-ccache}"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
build="${KESTOVA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  ${KESTOVA_DEBUG_INFO:+-DKESTOVA_DEBUG_INFO="$KESTOVA_DEBUG_INFO"} \
  ${KESTOVA_BENCH_OPTIMIZATION+-DKESTOVA_BENCH_OPTIMIZATION="$KESTOVA_BENCH_OPTIMIZATION"} "$@"
read -r -a targets <<<"${KESTOVA_BUILD_TARGETS:-all}"
"$root/scripts/timed.sh" "build $(basename "$build")" \
  cmake --build "$build" --parallel "${KESTOVA_JOBS:-$(nproc)}" --target "${targets[@]}"
