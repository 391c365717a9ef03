#!/usr/bin/env bash
# Times .ci/run the way a new CI machine sees it: a fresh clone of a commit in a
# scratch folder, an empty compiler cache, pinned to a few cores.
#
#   scripts/ci-timing.sh [commit]          # HEAD by default
#
#   KESTOVA_CPUS=0,1        cores to pin every lane to (taskset -c)
#   KESTOVA_CCACHE_DIR=DIR  reuse this compiler cache (a warm run); by default
#                           an empty one is made in the scratch folder and kept
#                           for a later warm run
#   KESTOVA_SCRATCH=DIR     where the clone, the cache and the log go
#                           (a new folder under /tmp by default)
#   KESTOVA_RETEST=1        afterwards run scripts/test.sh once more in the same
#                           clone with nothing changed, and time it as well
#   KESTOVA_REPO=PATH       the repository to clone (this one by default)
#
# Prints each lane's wall time and the build CPU time that .ci/run reports,
# the whole run's wall and CPU time, and where the log is.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
repo="${KESTOVA_REPO:-$here}"
commit=$(git -C "$repo" rev-parse --verify "${1:-HEAD}^{commit}")
cpus="${KESTOVA_CPUS:-0,1}"
scratch="${KESTOVA_SCRATCH:-$(mktemp -d /tmp/kestova-ci.XXXXXX)}"
mkdir -p "$scratch"
cache="${KESTOVA_CCACHE_DIR:-$scratch/ccache}"
clone="$scratch/kestova"
log="$scratch/ci.log"

rm -rf "$clone"
git clone --quiet --no-checkout "$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir)" "$clone"
git -C "$clone" checkout --quiet --detach "$commit"
mkdir -p "$cache"
warmth=cold
[ -n "$(ls -A "$cache")" ] && warmth=warm

echo "ci-timing: $(git -C "$clone" log -1 --format='%h %s')"
echo "ci-timing: clone $clone, $warmth ccache $cache, cores $cpus"
echo "ci-timing: load before the run: $(uptime)"

# The time of each step as wall, user and system seconds of it and every child.
timed() {
  local name=$1
  shift
  local out
  out=$(mktemp)
  local rc=0
  /usr/bin/time -o "$out" -f "%e %U %S" "$@" || rc=$?
  # A failed command adds a "Command exited with ..." line before the figures.
  read -r wall user sys < <(tail -n 1 "$out")
  rm -f "$out"
  printf 'ci-timing: %s: %.0f s wall, %.0f s user + %.0f s system CPU (exit %d)\n' \
    "$name" "$wall" "$user" "$sys" "$rc"
  return "$rc"
}

rc=0
CCACHE_DIR="$cache" timed ".ci/run" taskset -c "$cpus" bash "$clone/.ci/run" >"$log" 2>&1 || rc=$?
grep -E '^=== (lane|build|ctest)' "$log" | sed 's/^/ci-timing:   /' || true
if [ "$rc" -ne 0 ]; then
  # The summary .ci/run ends with names what failed; a run cut short has none.
  if grep -q '^=== times$' "$log"; then
    sed -n '/^=== times$/,$p' "$log" >&2
  else
    tail -n 40 "$log" >&2
  fi
  echo "ci-timing: .ci/run failed; the log is $log" >&2
  exit "$rc"
fi

if [ "${KESTOVA_RETEST:-0}" = 1 ]; then
  relog="$scratch/retest.log"
  (cd "$clone" && CCACHE_DIR="$cache" timed "second scripts/test.sh" \
     taskset -c "$cpus" bash scripts/test.sh) >"$relog" 2>&1 || rc=$?
  grep -E '^(ci-timing|=== (build|ctest))|Total Test time' "$relog" | sed 's/^ci-timing: //; s/^/ci-timing: /' || true
  [ "$rc" -eq 0 ] || { tail -n 40 "$relog" >&2; exit "$rc"; }
fi
echo "ci-timing: load after the run: $(uptime)"
echo "ci-timing: log $log"
