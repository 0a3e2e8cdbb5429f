#!/usr/bin/env bash
# A file whose name holds a byte that is not text opens from the command
# line in any locale: the viewer, on the display and the accessibility bus,
# is started with it, and the names its window lists are read as a screen
# reader reads them. Needs a display.
# Usage: open_named_by_bytes.sh QUORLVIEW WORK_DIR
set -euo pipefail
program=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work/config" "$work/data"
name=$(printf '%s/bad\377 name.qrl' "$work")
printf 'integer@a = 1;\ninteger@b = 2;\n' >"$name"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset NO_AT_BRIDGE
# The inner script takes its values as arguments: single quotes on purpose.
# shellcheck disable=SC2016
dbus-run-session -- bash -c '
  "$1" "$2" &
  /usr/bin/python3 "$3" 30 >"$4"' _ "$program" "$name" "$here/listednames.py" "$work/listed" \
  >"$work/session.log" 2>&1 || { cat "$work/session.log" >&2; echo "FAIL: no window listed the file's names" >&2; exit 1; }
listed=$(cat "$work/listed")
if [ "$listed" != $'a\nb' ]; then
  echo "FAIL: listed '$listed'" >&2
  exit 1
fi
echo "opened a file named with the byte 0xFF under LANG=${LANG:-}: ${listed//$'\n'/ }"
