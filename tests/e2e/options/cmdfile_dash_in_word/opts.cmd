-a -u -p
files: main-1.lsp
