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
# Its settings from scratch: the pane shows, as it does at first.
"$here/onbus.sh" "$program" "$fixture" "$work" "$work/read" "$here/readpane.py" 30 "$name" ||
  { echo "FAIL: no window showed $name" >&2; exit 1; }
read=$(sed "s|$(dirname "$fixture")|FIXTURES|g" "$work/read")
if [ "$read" != "$(cat "$expected")" ]; then
  echo "FAIL: a screen reader reads" >&2
  echo "$read" >&2
  echo "expected (as in $expected)" >&2
  cat "$expected" >&2
  exit 1
fi
echo "a screen reader reads the details pane of $name: ${read//$'\n'/ | }"
