#!/bin/sh
# Installs the tavrel component to a temporary prefix, then builds and runs
# the stand-alone example against it, once through CMake and once through
# pkg-config.
set -eu
build="$1"
example="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --component tavrel --prefix "$work/prefix" > /dev/null
cmake -S "$example" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" > /dev/null
cmake --build "$work/cmake" > /dev/null
LD_LIBRARY_PATH="$work/prefix/lib" "$work/cmake/tavrel_example"
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
# shellcheck disable=SC2046
c++ -std=c++17 -fPIC "$example/main.cpp" -o "$work/pc_example" $(pkg-config --cflags --libs tavrel)
LD_LIBRARY_PATH="$work/prefix/lib" "$work/pc_example"
echo "example ok"
