#!/usr/bin/env bash
# A screen reader reads View > Changes: the viewer, on the display and the
# accessibility bus, opens a copy of BEFORE; through the bus the copy gets
# AFTER's text, the file is reloaded and View > Changes is read (each row's
# cells, and the whole values below the list for each row selected), and
# compared with EXPECTED. Needs a display.
# Usage: read_changes.sh QUORLVIEW WORK_DIR BEFORE AFTER EXPECTED
set -euo pipefail
program=$1
work=$2
before=$3
after=$4
expected=$5
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work"
cp "$before" "$work/reloaded.qrl"
first=$(sed -n 's/^[a-z]*@\([a-z]*\).*/\1/p;q' "$before")
"$here/onbus.sh" "$program" "$work/reloaded.qrl" "$work" "$work/read" "$here/readchanges.py" 30 "$first" \
  "$work/reloaded.qrl" "$after" || { echo "FAIL: View > Changes could not be read" >&2; exit 1; }
if ! diff -u "$expected" "$work/read" >&2; then
  echo "FAIL: a screen reader reads View > Changes as above (- expected, + read)" >&2
  exit 1
fi
echo "a screen reader reads View > Changes: $(wc -l <"$work/read") lines as expected"
