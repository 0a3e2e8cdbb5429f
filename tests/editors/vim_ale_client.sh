#!/bin/sh
# Vim with Debian's ALE as the language server's client: ALE finds the linter
# in editors/vim, starts the server just built, and lists its diagnostic.
# Usage: vim_ale_client.sh EDITORS_DIR SERVER_DIR DOCUMENT
set -eu
editors=$1 serverdir=$2 document=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
PATH=$serverdir:$PATH HOME=$work timeout 60 vim -Nu NONE -i NONE -es \
  --cmd "set runtimepath^=/usr/share/vim-ale,$editors/vim" -c 'filetype on' -c 'runtime plugin/ale.vim' \
  -c "edit $document" -c ALELint \
  -c 'for i in range(100) | if !empty(ale#engine#GetLoclist(bufnr(""))) | break | endif | sleep 100m | endfor' \
  -c "call writefile(map(ale#engine#GetLoclist(bufnr('')), {_, e -> e.lnum . ':' . e.linter_name . ':' . e.text}), '$work/list')" \
  -c 'qall!'
# "boolean@flag = maybe;" stands on line 6.
expected='6:quorlscript_language_server:No logic value!'
if [ "$(cat "$work/list")" != "$expected" ]; then
  echo "ALE lists: $(cat "$work/list"), not $expected" >&2
  exit 1
fi
