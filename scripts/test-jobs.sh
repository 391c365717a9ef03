#!/usr/bin/env bash
# Prints how many tests ctest runs at once: KESTOVA_TEST_JOBS when set, else
# twice the cores this process may use.  Most tests spend much of their time
# waiting (process start-up, the X server, loopback peers, worker threads), so
# one test per core leaves the cores partly idle.
set -euo pipefail
echo "${KESTOVA_TEST_JOBS:-$((2 * $(nproc)))}"
