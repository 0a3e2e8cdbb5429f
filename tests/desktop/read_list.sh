#!/usr/bin/env bash
# A screen reader reads the list: the viewer, on the display and the
# accessibility bus, opens FIXTURE; its column headers and each row's cells
# are read through the bus, the Name header is clicked and the rows read
# again, and all of it is compared with EXPECTED. Needs a display.
# Usage: read_list.sh QUORLVIEW WORK_DIR FIXTURE EXPECTED
set -euo pipefail
program=$1
work=$2
fixture=$3
expected=$4
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
# Its settings from scratch: the columns a first start shows.
"$here/onbus.sh" "$program" "$fixture" "$work" "$work/read" "$here/readlist.py" 30 ||
  { echo "FAIL: no window listed $fixture" >&2; exit 1; }
if ! diff -u "$expected" "$work/read" >&2; then
  echo "FAIL: a screen reader reads the list as above (- expected, + read)" >&2
  exit 1
fi
echo "a screen reader reads the list: $(wc -l <"$work/read") lines as expected"
