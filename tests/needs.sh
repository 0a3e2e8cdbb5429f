#!/bin/sh
# Runs a test that needs what a machine that only builds the project may lack:
# a virtual display, programs, Python modules, other files. When one is missing it says what and
# exits with 77, which a packager's build counts as skipped; the developer
# presets count it as a failure, so the test command runs every test.
# Usage: needs.sh [--display] [--program NAME]... [--python MODULE]... [--file PATH]... -- COMMAND...
missing=""
while [ $# -gt 0 ]; do
  case $1 in
    --display) command -v Xvfb >/dev/null 2>&1 || missing="$missing a virtual display (Xvfb)," ;;
    --program) shift; command -v "$1" >/dev/null 2>&1 || missing="$missing $1," ;;
    --python)
      shift
      /usr/bin/python3 -c "import $1" >/dev/null 2>&1 || missing="$missing Python's $1," ;;
    --file) shift; [ -e "$1" ] || missing="$missing $1," ;;
    --) shift; break ;;
    *) echo "needs.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
if [ -n "$missing" ]; then
  echo "skipped: this test needs${missing%,}"
  exit 77
fi
exec "$@"
