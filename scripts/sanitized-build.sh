#!/usr/bin/env bash
# sanitized-build.sh <targets...>: configures the one clang tree that the
# sanitizer lane and the fuzz lane share (./build-asan, or
# KESTOVA_ASAN_BUILD_DIR) and builds the named targets in it.  Everything is
# built with AddressSanitizer and UndefinedBehaviorSanitizer; the libraries the
# fuzz targets enter also carry libFuzzer's coverage (fuzz/CMakeLists.txt), so
# the fuzz lane compiles only the fuzz programs on top of what the sanitizer
# lane built.  The reports need only file and line, so debug information is
# line tables.
# -O1, as the sanitizers' own guidance has it: the checks are the same, and the
# instrumented code compiles in about two thirds of the time -O2 takes.  The
# test programs' own code is at -O0, and at -O1 where it includes a heavy
# template library itself (cmake/Kestova.cmake).  The tests' judges (CGAL
# and Boost.Geometry computing the expected answers) are not what the lane
# checks: they compile uninstrumented, at -O2 (cmake/Kestova.cmake), and the
# numeric kernels instrumented, at -O2, since clang's -O1 leaves their small
# accessors out of line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC="clang${KESTOVA_CLANG_SUFFIX:-}" CXX="clang++${KESTOVA_CLANG_SUFFIX:-}" KESTOVA_BUILD_DIR="${KESTOVA_ASAN_BUILD_DIR:-$root/build-asan}" KESTOVA_BUILD_TARGETS="$*" \
  "$root/scripts/build.sh" \
  -DKESTOVA_BUILD_TESTS=ON -DKESTOVA_BUILD_BENCH=OFF -DKESTOVA_BUILD_FUZZ=ON -DKESTOVA_DEBUG_INFO=lines \
  -DKESTOVA_SANITIZER_IGNORELIST="$root/scripts/sanitizer-ignore.txt" -DKESTOVA_TEST_OPTIMIZATION=-O0 -DKESTOVA_TEST_TEMPLATE_OPTIMIZATION=-O1 -DKESTOVA_UNINSTRUMENTED_JUDGES=ON -DKESTOVA_KERNEL_OPTIMIZATION=-O2 \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
