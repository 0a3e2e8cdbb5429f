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
mkdir -p "$work/config" "$work/data"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
cp "$before" "$work/reloaded.qrl"
first=$(sed -n 's/^[a-z]*@\([a-z]*\).*/\1/p;q' "$before")
# The accessibility bus needs a session bus of its own.
unset NO_AT_BRIDGE
# The inner script takes its values as arguments: single quotes on purpose.
# shellcheck disable=SC2016
dbus-run-session -- bash -c '
  "$1" "$2" &
  /usr/bin/python3 "$3" 30 "$4" "$2" "$5" >"$6"' _ "$program" "$work/reloaded.qrl" "$here/readchanges.py" \
  "$first" "$after" "$work/read" >"$work/session.log" 2>&1 || {
  cat "$work/session.log" >&2
  echo "FAIL: View > Changes could not be read" >&2
  exit 1
}
if ! diff -u "$expected" "$work/read" >&2; then
  echo "FAIL: a screen reader reads View > Changes as above (- expected, + read)" >&2
  exit 1
fi
echo "a screen reader reads View > Changes: $(wc -l <"$work/read") lines as expected"
