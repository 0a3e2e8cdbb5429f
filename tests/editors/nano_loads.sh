#!/usr/bin/env bash
# Opens a fixture in nano with only the quorlscript syntax file, on a pseudo
# terminal, and checks that nano reports no mistake in the file and paints the
# type words in their colour.
# Usage: nano_loads.sh NANORC FIXTURE
set -euo pipefail
nanorc=$1
fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'include "%s"\n' "$nanorc" >"$work/rc"
# nano waits for keys: the timeout ends it once the screen has been drawn.
# Ended so, nano saves what it had open beside it (NAME.save): it opens a
# copy, so that lands in the scratch folder.
cp "$fixture" "$work/sample.qrl"
TERM=xterm timeout 3 script -qfc "nano --rcfile='$work/rc' '$work/sample.qrl'" "$work/screen" >/dev/null 2>&1 </dev/null || true
screen=$(tr '\033' '~' <"$work/screen")
if grep -Eo "(Mistakes in|Error in)[^~]*" <<<"$screen"; then
  echo "FAIL: nano reports mistakes in $nanorc" >&2
  exit 1
fi
# Green (32) on the first type word of the fixture.
grep -q '~\[32minteger' <<<"$screen" || { echo "FAIL: nano did not paint the type words" >&2; exit 1; }
echo "nano reads $nanorc and paints $fixture"
