#!/bin/sh
# Runs Neovim headless as the language server's client: the plugin from
# editors/neovim, the file type from editors/vim, the server just built.
# Usage: neovim_client.sh EDITORS_DIR SERVER DOCUMENT CLIENT_LUA
set -eu
editors=$1 server=$2 document=$3 client=$4
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A home of its own: no user configuration, state or swap files.
HOME=$home XDG_CONFIG_HOME=$home XDG_DATA_HOME=$home XDG_STATE_HOME=$home XDG_CACHE_HOME=$home \
  timeout 60 nvim --headless --clean -n \
  --cmd "set runtimepath^=$editors/vim,$editors/neovim" \
  --cmd "let g:quorlscript_language_server = ['$server']" \
  --cmd 'filetype on' --cmd 'runtime! plugin/quorlscript.lua' \
  -c "luafile $client" "$document"
