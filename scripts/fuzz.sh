#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in the sanitizer lane's tree
# (scripts/sanitized-build.sh), whose libraries that lane has mostly built
# already: the importers, the project reader, the registration entry, the
# exact engine's entries on small soups, the slice-file reader and its own
# inflater (against zlib and libspng), the SLC reader, the FTP client (inside
# a network namespace of its own), the printer configuration, the support
# presets, profile exchange files, the cloud replies, printer greetings and
# slice listings, print-request files, the messages of later starts and the
# letter extrusion of 3D text. Runs each
# from its seed corpus (fuzz/corpus, or the reader's test fixtures) for
# FUZZ_SECONDS seconds (below).  New inputs go to a scratch folder; the corpus
# in the tree stays as fuzz_write_seeds writes it, which is checked first.
# FUZZ_JOBS (all cores) bounds the build's parallel jobs and how many targets
# fuzz at once (each target runs on one core for its full time).
set -euo pipefail
# Prints a line of the lane's final list of failures, also into the file
# KESTOVA_FAILURES names, if set (.ci/run repeats them at the end of its log).
report() {
  echo "$1"
  [ -z "${KESTOVA_FAILURES:-}" ] || echo "$1" >>"$KESTOVA_FAILURES"
}
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KESTOVA_ASAN_BUILD_DIR:-$root/build-asan}"
# 60 s per target, 30 s where fewer than four cores share the targets, so the
# lane keeps its share of a small CI machine; every target still runs.
default_seconds=60
[ "$(nproc)" -lt 4 ] && default_seconds=30
seconds="${FUZZ_SECONDS:-$default_seconds}"
jobs="${FUZZ_JOBS:-$(nproc)}"
targets=(fuzz_stl fuzz_obj fuzz_amf fuzz_3mf fuzz_oprj fuzz_tavrel fuzz_exactsoup fuzz_executeParse fuzz_previewDecoder
         fuzz_slc fuzz_ftp fuzz_printerConfig fuzz_supportPreset fuzz_ocfg fuzz_cloudReply fuzz_printRequest fuzz_recentFiles fuzz_glyph)
KESTOVA_ASAN_BUILD_DIR="$build" KESTOVA_JOBS="$jobs" "$root/scripts/sanitized-build.sh" "${targets[@]}" fuzz_write_seeds

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/fuzz/fuzz_write_seeds" "$scratch/seeds"
if ! diff -r "$scratch/seeds" "$root/fuzz/corpus" >/dev/null; then
  echo "fuzz.sh: fuzz/corpus differs from what fuzz_write_seeds writes; regenerate it with" >&2
  echo "  $build/fuzz/fuzz_write_seeds fuzz/corpus" >&2
  report "=== fuzz/corpus differs from what fuzz_write_seeds writes; no target ran"
  exit 1
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Seeds of each target: the fixture library's corpus, or slice files our
# export wrote for the reader's tests.
seeds_of() {
  case "$1" in
    executeParse) echo "$root/tests/data/slicing" ;;
    printRequest) echo "$root/tests/data/printRequest" ;;
    *) echo "$root/fuzz/corpus/$1" ;;
  esac
}
# The FTP target talks to a server on loopback: it runs in a network
# namespace of its own (user namespace too when not root), whose loopback is
# brought up first, so that no input reaches another machine.
isolated() {
  case "$1" in
    fuzz_ftp)
      local userns=()
      [ "$(id -u)" -eq 0 ] || userns=(-r)
      unshare "${userns[@]}" -n sh -c 'ip link set lo up && exec "$@"' isolated "${@:2}" ;;
    *) "${@:2}" ;;
  esac
}
# One target's run, in a working folder of its own (the exact engine writes
# its error log to the working folder); its output goes to its log.
fuzz_one() {
  local target=$1 format=${1#fuzz_}
  mkdir -p "$scratch/$format" "$scratch/work-$format"
  cd "$scratch/work-$format"
  isolated "$target" "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$format-" "$scratch/$format" "$(seeds_of "$format")"
}

mkdir -p "$build/artifacts"
declare -A running=()
failed=()
# Waits for one run to end and reports it.
reap() {
  local pid rc
  wait -n -p pid "${!running[@]}" && rc=0 || rc=$?
  local target=${running[$pid]} format=${running[$pid]#fuzz_}
  unset "running[$pid]"
  echo "== $target: ${seconds} s"
  if [ "$rc" -ne 0 ]; then
    tail -n 60 "$scratch/$format.log" >&2
    echo "fuzz.sh: $target found a fault; the input is in $build/artifacts" >&2
    # libFuzzer names the file it saved the input in; a target that failed
    # before fuzzing (it did not start, or its namespace could not be made)
    # saved none.
    local input
    input=$(sed -n 's/.*Test unit written to //p' "$scratch/$format.log" | tail -n 1)
    if [ -n "$input" ]; then
      failed+=("$target: input $input")
    else
      failed+=("$target: no input saved, see its log above")
    fi
  fi
  grep -E "^stat::(number_of_executed_units|peak_rss_mb)|Done [0-9]+ runs" "$scratch/$format.log" || true
}
for target in "${targets[@]}"; do
  [ "${#running[@]}" -lt "$jobs" ] || reap
  (fuzz_one "$target") >"$scratch/${target#fuzz_}.log" 2>&1 &
  running[$!]=$target
done
while [ "${#running[@]}" -gt 0 ]; do
  reap
done
if [ "${#failed[@]}" -gt 0 ]; then
  report "=== failed fuzz targets (${#failed[@]}):"
  for failure in "${failed[@]}"; do
    report "  $failure"
  done
  exit 1
fi
