" quorlscript in Vim: Debian's vim-ale installs ALE as an optional package
" (pack/dist-bundle/opt/ale), which a plain Vim does not load; it is loaded
" here when it is there and not loaded already, so that ALE starts the
" language server for quorlscript files (the linter is in ale_linters/).
" let g:quorlscript_load_ale = 0 in your vimrc keeps it unloaded. Neovim,
" which reads these files too, has the package's own client instead.
if exists('g:loaded_quorlscript_plugin') || has('nvim')
  finish
endif
let g:loaded_quorlscript_plugin = 1
if get(g:, 'quorlscript_load_ale', 1) && !exists('g:loaded_ale') && has('packages')
      \ && !empty(globpath(&packpath, 'pack/*/opt/ale/plugin/ale.vim', 0, 1))
  silent! packadd ale
endif
