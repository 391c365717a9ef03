#!/usr/bin/env bash
# timed.sh <name> <command...>: runs the command and prints
#   === <name>: <wall> s wall, <user> s user + <sys> s system CPU
# (the CPU time of the command and every process it waited for), also into
# the file KESTOVA_TIMES names, if set.  Exits with the command's status.
set -uo pipefail
name=$1
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT
TIMEFORMAT="%R %U %S"
exec 3>&2
{ time "$@" 2>&3 3>&-; } 2>"$out"
rc=$?
read -r wall user sys <"$out"
line=$(printf '=== %s: %.0f s wall, %.0f s user + %.0f s system CPU' "$name" "$wall" "$user" "$sys")
echo "$line"
[ -z "${KESTOVA_TIMES:-}" ] || echo "$line" >>"$KESTOVA_TIMES"
exit "$rc"
