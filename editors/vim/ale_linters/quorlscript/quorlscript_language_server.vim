" quorlscript's language server for Vim through ALE (Debian's vim-ale): the
" error that ends evaluation as you type, :ALEHover, :ALEGoToDefinition,
" :ALESymbolSearch and completion of names after "$".
call ale#linter#Define('quorlscript', {
\   'name': 'quorlscript_language_server',
\   'lsp': 'stdio',
\   'executable': 'quorlscript-language-server',
\   'command': '%e',
\   'project_root': {buffer -> fnamemodify(bufname(buffer), ':p:h')},
\})
