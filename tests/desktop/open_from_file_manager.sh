#!/usr/bin/env bash
# A .qrl file opens in the viewer the way a file manager opens it: the staged
# install's MIME and desktop databases map *.qrl to text/x-quorlscript and that
# type to quorlview.desktop, and launching the entry with the file shows a
# window that lists the file's variables. Needs a display.
# Usage: open_from_file_manager.sh BUILD_DIR WORK_DIR FIXTURE EXPECTED_NAMES...
set -euo pipefail
build=$1
work=$2
fixture=$3
shift 3
expected=$(printf '%s\n' "$@")
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/home" "$work/config"
stage=$work/stage
cmake --install "$build" --prefix "$stage" >/dev/null

# The desktop lists an entry only when its program is on the PATH.
export PATH=$stage/bin:$PATH
update-mime-database "$stage/share/mime" >/dev/null
update-desktop-database "$stage/share/applications"

# The databases of the staged install and scratch folders, nothing of this
# machine's own, decide what opens the file.
isolated=(env XDG_DATA_DIRS="$stage/share" XDG_DATA_HOME="$work/home"
          XDG_CONFIG_DIRS="$work/config" XDG_CONFIG_HOME="$work/config")
type=$("${isolated[@]}" gio info -a standard::content-type "$fixture" | sed -n 's/^ *standard::content-type: //p')
[ "$type" = text/x-quorlscript ] || fail "$fixture is typed '$type'"
# (Read whole first: grep -q stops at its match, and gio, cut off, fails the pipe.)
applications=$("${isolated[@]}" gio mime text/x-quorlscript)
grep -q 'quorlview\.desktop' <<<"$applications" || fail "no application for text/x-quorlscript"

# The window is read through the accessibility bus, which needs a session
# bus of its own.
unset NO_AT_BRIDGE
# The viewer's recent files, and the desktop's, go to the scratch folders.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/home"
# The inner script takes its values as arguments: single quotes on purpose.
# shellcheck disable=SC2016
dbus-run-session -- bash -c '
  gio launch "$1" "$2"
  /usr/bin/python3 "$3" 30 >"$4"' _ "$stage/share/applications/quorlview.desktop" "$fixture" "$here/listednames.py" \
  "$work/listed" >"$work/session.log" 2>&1 || { cat "$work/session.log" >&2; fail "no window listed the variables"; }
listed=$(cat "$work/listed")
[ "$listed" = "$expected" ] || fail "listed '$listed', expected '$expected'"
echo "opened $fixture through quorlview.desktop: ${listed//$'\n'/ }"
