#!/bin/sh
# Vim with Debian's ALE as the language server's client, from a vimrc as a
# new user has one (nothing of ALE in it): the plugin in editors/vim loads
# ALE (an optional package in Debian's vim-ale), ALE finds the linter there,
# starts the server just built, and lists its diagnostic.
# Usage: vim_ale_client.sh EDITORS_DIR SERVER_DIR DOCUMENT
set -eu
editors=$1 serverdir=$2 document=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'filetype plugin indent on\nsyntax on\n' >"$work/.vimrc"
# -es reads only the vimrc it is given; editors/vim stands where the package
# installs it (vimfiles).
PATH=$serverdir:$PATH HOME=$work timeout 60 vim -N -i NONE -es -u "$work/.vimrc" \
  --cmd "set runtimepath^=$editors/vim" \
  -c "edit $document" -c ALELint \
  -c 'for i in range(100) | if !empty(ale#engine#GetLoclist(bufnr(""))) | break | endif | sleep 100m | endfor' \
  -c "call writefile(map(ale#engine#GetLoclist(bufnr('')), {_, e -> e.lnum . ':' . e.linter_name . ':' . e.text}), '$work/list')" \
  -c 'qall!'
# "boolean@flag = maybe;" stands on line 6.
expected='6:quorlscript_language_server:No logic value!'
if [ "$(cat "$work/list" 2>/dev/null)" != "$expected" ]; then
  echo "ALE lists: $(cat "$work/list" 2>/dev/null), not $expected" >&2
  exit 1
fi
