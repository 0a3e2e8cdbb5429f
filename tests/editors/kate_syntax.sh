#!/bin/sh
# Kate's highlighting mode, loaded by KSyntaxHighlighting's own command-line
# highlighter: the file is found as the mode "quorlscript" (which Kate's LSP
# client settings match) and gives each part of a statement its style.
# Usage: kate_syntax.sh SYNTAX_XML DOCUMENT
set -eu
syntax=$1 document=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$data/org.kde.syntax-highlighting/syntax"
cp "$syntax" "$data/org.kde.syntax-highlighting/syntax/"
XDG_DATA_HOME=$data kate-syntax-highlighter --list | grep -qx quorlscript || {
  echo "no mode quorlscript" >&2
  exit 1
}
# The trace names each run's style; escape sequences are dropped.
styles=$(XDG_DATA_HOME=$data kate-syntax-highlighter -s quorlscript -f ansi --syntax-trace format "$document" |
  sed 's/\x1b\[[0-9;]*[mK]//g' | tr -s ' |' '\n' | sort -u)
for style in Comment Type Variable Operator Reference Number String; do
  echo "$styles" | grep -qx "$style" || {
    echo "no $style in the highlighting of $document" >&2
    exit 1
  }
done
