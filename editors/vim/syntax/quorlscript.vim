" Vim syntax file
" Language: quorlscript (*.qrl), as quorlview and qrlcheck read it
"
" A statement runs to the next ";". One whose first byte (after white space)
" is "#" is a comment, over any number of lines. Otherwise: a type word of at
" most eight bytes, "@", the name (up to the first space or "="), that
" delimiter and the one byte after it, white space, and the value field, which
" ends at its first white space; the rest of the statement is ignored by the
" language and is shown as a comment.

if exists("b:current_syntax")
  finish
endif

syn case match
" Every ";" ends a statement or a comment, so after one nothing is open: a
" place to start highlighting from in a file of any size.
syn sync match qrlSync grouphere NONE /;/

syn region qrlComment start=/#/ end=/;/ contains=@Spell
" A ";" with nothing but white space since the last one.
syn match qrlEmpty /;/

" Each statement's parts follow one another; the first that matches at its
" start decides. A later item wins over an earlier one at the same place.
syn region qrlStatement start=/[^[:space:]#;]\@=/ end=/;/ contains=qrlInvalid,qrlBadType,qrlType,qrlAt
syn match qrlInvalid /\_[^;]\+/ contained
syn match qrlBadType /[^;@]\{1,8}@\@=/ contained nextgroup=qrlAt
syn match qrlType /\%(integer\|boolean\|string\|bignum\|byte\|float\)@\@=/ contained nextgroup=qrlAt
syn match qrlAt /@/ contained nextgroup=qrlName,@qrlDelimiters
syn match qrlName /\_[^ =;]\+/ contained nextgroup=@qrlDelimiters
" The delimiter (a space or "="), then the one byte passed over after it,
" then white space before the value field.
syn cluster qrlDelimiters contains=qrlDelimiter,qrlSpace,qrlEqualsDelimiter,qrlEquals
syn cluster qrlValues contains=qrlValue,qrlString,qrlNumber,qrlBoolean,qrlReference
syn match qrlDelimiter / \%([^;[:space:]]\)\@=/ contained nextgroup=qrlSkipped,qrlOperator
syn match qrlSpace / \%([^;[:space:]]\)\@!/ contained nextgroup=@qrlValues skipwhite skipnl skipempty
syn match qrlEqualsDelimiter /=\%([^;[:space:]]\)\@=/ contained nextgroup=qrlSkipped
syn match qrlEquals /=\%([^;[:space:]]\)\@!/ contained nextgroup=@qrlValues skipwhite skipnl skipempty
syn match qrlSkipped /[^;[:space:]]/ contained nextgroup=@qrlValues skipwhite skipnl skipempty
syn match qrlOperator /=/ contained nextgroup=@qrlValues skipwhite skipnl skipempty
" The value field, by what it looks like.
syn match qrlValue /[^[:space:];]\+/ contained nextgroup=qrlIgnored
syn match qrlString /"[^[:space:];]*/ contained nextgroup=qrlIgnored
syn match qrlNumber /[+-]\=\d\+\%(\.\d*\)\=\%([eE][+-]\=\d\+\)\=\%([[:space:];]\|$\)\@=/ contained nextgroup=qrlIgnored
syn match qrlBoolean /\%(true\|false\)\%([[:space:];]\|$\)\@=/ contained nextgroup=qrlIgnored
syn match qrlReference /[^[:space:];]*\$[^[:space:];]*/ contained nextgroup=qrlIgnored
syn match qrlIgnored /\_[^;]\+/ contained

hi def link qrlComment Comment
hi def link qrlIgnored Comment
hi def link qrlSkipped Comment
hi def link qrlType Type
hi def link qrlBadType Error
hi def link qrlInvalid Error
hi def link qrlEmpty Error
hi def link qrlAt Operator
hi def link qrlOperator Operator
hi def link qrlEqualsDelimiter Operator
hi def link qrlEquals Operator
hi def link qrlName Identifier
hi def link qrlNumber Number
hi def link qrlBoolean Boolean
hi def link qrlString String
hi def link qrlReference PreProc

let b:current_syntax = "quorlscript"
