#!/bin/sh
# Checks the dynamic symbol table of the Tavrel library.
set -eu
lib="$1"
expected='_ZN2ps6tavrelER10QMatrix4x4RK5QListI9QVector3DES6_'
soname=$(objdump -p "$lib" | awk '/SONAME/ {print $2}')
[ "$soname" = "libtavrel.so.1" ] || { echo "SONAME is '$soname'"; exit 1; }
defined=$(nm -D --defined-only "$lib" | awk '{print $NF}' | sort)
[ "$defined" = "$expected" ] || { echo "defined symbols:"; echo "$defined"; exit 1; }
if nm -D --undefined-only "$lib" | awk '{print $NF}' | grep -E -x 'exit(@.*)?|_exit(@.*)?|abort(@.*)?'; then
  echo "the library imports a process-ending call"; exit 1
fi
echo "exports ok"
