#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own (1280x1024x24, GLX) and stops
# the server afterwards.  The server picks a free display number itself
# (-displayfd), so several runs side by side never share or steal a display,
# as xvfb-run -a can when two of them start at once.
set -euo pipefail
fifo_dir=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp -noreset \
  3>"$fifo_dir/display" >"$fifo_dir/log" 2>&1 &
server=$!
if ! read -r number <"$fifo_dir/display" || [ -z "$number" ]; then
  echo "xvfb.sh: Xvfb did not start:" >&2
  cat "$fifo_dir/log" >&2
  exit 1
fi
rc=0
DISPLAY=":$number" "$@" || rc=$?
exit "$rc"
