#!/usr/bin/env bash
# Runs the viewer on FILE and a reader of the accessibility bus beside it, in
# a session bus of their own, with settings from scratch in WORK_DIR; the
# reader's output goes to OUT, and both programs' messages to
# WORK_DIR/session.log, which is shown when the reader fails.
# Usage: onbus.sh QUORLVIEW FILE WORK_DIR OUT READER [ARGUMENT...]
set -euo pipefail
program=$1
file=$2
work=$3
out=$4
shift 4
mkdir -p "$work/config" "$work/data"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
# The accessibility bus needs a session bus of its own.
unset NO_AT_BRIDGE
# The inner script takes its values as arguments: single quotes on purpose.
# shellcheck disable=SC2016
dbus-run-session -- bash -c '
  "$1" "$2" &
  out=$3
  shift 3
  /usr/bin/python3 "$@" >"$out"' _ "$program" "$file" "$out" "$@" >"$work/session.log" 2>&1 || {
  cat "$work/session.log" >&2
  exit 1
}
