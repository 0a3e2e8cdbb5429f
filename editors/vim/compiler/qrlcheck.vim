" Vim compiler file
" Compiler: qrlcheck, the quorlscript checker
"
" :compiler qrlcheck, then :make checks the current file and :cnext goes to
" the line of its error. A file qrlcheck cannot read has an error without a
" line.

if exists("current_compiler")
  finish
endif
let current_compiler = "qrlcheck"

if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

CompilerSet makeprg=qrlcheck\ --quiet\ --color=never\ --\ %:S
CompilerSet errorformat=%f:%l:\ error:\ %m,%f:\ error:\ %m,%-G%.%#
