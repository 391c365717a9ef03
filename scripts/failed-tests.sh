#!/usr/bin/env bash
# failed-tests.sh <name>: run in a build folder after a failed ctest; prints
#   === failed tests, <name> (<count>):
# and the name of each test ctest counted as failed (a failure, a crash, a
# timeout, or a test whose program was never built), also into the file
# KESTOVA_FAILURES names, if set, so that .ci/run can repeat them at the end of
# a long log.  Remove Testing/Temporary/LastTestsFailed.log before ctest runs:
# ctest leaves an old one in place after a run without failures.
set -euo pipefail
name=$1
list=Testing/Temporary/LastTestsFailed.log
# Enough names to act on; the rest stay in ctest's own list.
shown=50
{
  if [ -s "$list" ]; then
    count=$(wc -l <"$list")
    echo "=== failed tests, $name ($count):"
    # ctest writes "<number>:<name>" a line.
    head -n "$shown" "$list" | sed 's/^[0-9]*:/  /'
    [ "$count" -le "$shown" ] || echo "  ... and $((count - shown)) more ($PWD/$list)"
  else
    echo "=== $name failed before naming a failed test (no tests found, or ctest itself failed)"
  fi
} | if [ -n "${KESTOVA_FAILURES:-}" ]; then tee -a "$KESTOVA_FAILURES"; else cat; fi
