" quorlscript files: *.qrl
autocmd BufNewFile,BufRead *.qrl setfiletype quorlscript
