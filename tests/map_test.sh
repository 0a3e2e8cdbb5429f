#!/usr/bin/env bash
# Fails when a source file of the programs (under engine/, scriptio/, app/,
# cli/ or lsp/) has no line in HACKING.md's map, or the map names a file that
# is not there. A file's .h and .cpp share one line, written `folder/name`.
# Usage: map_test.sh PROJECT_ROOT
set -euo pipefail
cd "$1"
status=0
for file in engine/* scriptio/* app/* cli/* lsp/*; do
  case $file in *.h | *.cpp) ;; *) continue ;; esac
  stem=${file%.*}
  if ! grep -qF "| \`$stem\` |" HACKING.md; then
    echo "HACKING.md's map has no line for $file" >&2
    status=1
  fi
done
# The backquotes are the map's own, not the shell's.
# shellcheck disable=SC2016
mapped=$(grep -oE '^\| `(engine|scriptio|app|cli|lsp)/[a-z0-9]+` \|' HACKING.md | sed -E 's/^\| `([^`]*)` \|/\1/')
for stem in $mapped; do
  if ! compgen -G "$stem.*" >/dev/null; then
    echo "HACKING.md's map names $stem, which is not there" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "every source file of the programs has its line in HACKING.md's map"
exit $status
