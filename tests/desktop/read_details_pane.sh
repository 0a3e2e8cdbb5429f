#!/usr/bin/env bash
# A screen reader reads the details pane: the viewer, on the display and the
# accessibility bus, opens FIXTURE; the name NAME is selected through the bus,
# and what the window then offers a screen reader (each label, each field
# with its label, each link) is compared with EXPECTED, in which FIXTURES
# stands for the fixture's folder. Needs a display.
# Usage: read_details_pane.sh QUORLVIEW WORK_DIR FIXTURE NAME EXPECTED
set -euo pipefail
program=$1
work=$2
fixture=$3
name=$4
expected=$5
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work/config" "$work/data"
# Its settings from scratch: the pane shows, as it does at first.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
# The accessibility bus needs a session bus of its own.
unset NO_AT_BRIDGE
# The inner script takes its values as arguments: single quotes on purpose.
# shellcheck disable=SC2016
dbus-run-session -- bash -c '
  "$1" "$2" &
  /usr/bin/python3 "$3" 30 "$4" >"$5"' _ "$program" "$fixture" "$here/readpane.py" "$name" "$work/read" \
  >"$work/session.log" 2>&1 || { cat "$work/session.log" >&2; echo "FAIL: no window showed $name" >&2; exit 1; }
read=$(sed "s|$(dirname "$fixture")|FIXTURES|g" "$work/read")
if [ "$read" != "$(cat "$expected")" ]; then
  echo "FAIL: a screen reader reads" >&2
  echo "$read" >&2
  echo "expected (as in $expected)" >&2
  cat "$expected" >&2
  exit 1
fi
echo "a screen reader reads the details pane of $name: ${read//$'\n'/ | }"
