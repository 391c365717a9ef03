#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DKESTOVA_BUILD_TESTS=OFF -DKESTOVA_BUILD_BENCH=OFF
exec "${KESTOVA_BUILD_DIR:-$root/build}/app/Kestova" "$@"
