#!/usr/bin/env bash
# Runs a command on a virtual display of its own, so that window tests can run
# side by side: each has its own focus, pointer, keyboard and clipboard.
# Usage: owndisplay.sh COMMAND...
set -euo pipefail
ready=$(mktemp)
trap 'kill "$server" 2>/dev/null || true; rm -f "$ready"' EXIT
# The server writes its display's number once it accepts clients. -noreset:
# without it a client can lose the race with the previous one's exit.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$ready" 2>/dev/null &
server=$!
for _ in $(seq 200); do
  [ "$(wc -l <"$ready")" -ge 1 ] && break
  kill -0 "$server" 2>/dev/null || { echo "owndisplay.sh: Xvfb did not start" >&2; exit 1; }
  sleep 0.02
done
[ "$(wc -l <"$ready")" -ge 1 ] || { echo "owndisplay.sh: Xvfb gave no display" >&2; exit 1; }
DISPLAY=:$(head -n1 "$ready") "$@"
