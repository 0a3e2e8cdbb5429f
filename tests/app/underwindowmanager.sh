#!/usr/bin/env bash
# Runs a command on the display with a window manager (openbox) managing its
# windows, as on a desktop: windows are framed, placed and given the focus,
# and the toolkit takes the paths it takes only then.
# Usage: underwindowmanager.sh COMMAND...
set -euo pipefail
config=$(mktemp -d)
trap 'kill "$manager" 2>/dev/null || true; rm -rf "$config"' EXIT
# A fresh configuration, whatever the user's openbox has.
XDG_CONFIG_HOME=$config openbox --sm-disable >"$config/openbox.log" 2>&1 &
manager=$!
# It is up once it has claimed the screen's window-manager selection.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
"$@"
