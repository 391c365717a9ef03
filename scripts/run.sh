#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.  Both build options
# are set here, so a later test.sh in the same checkout sets its own again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DKESTOVA_BUILD_TESTS=OFF -DKESTOVA_BUILD_BENCH=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); Kestova needs one to start." >&2
  echo "run.sh: the program is built at ${KESTOVA_BUILD_DIR:-$root/build}/app/Kestova" >&2
  exit 1
fi
exec "${KESTOVA_BUILD_DIR:-$root/build}/app/Kestova" "$@"
