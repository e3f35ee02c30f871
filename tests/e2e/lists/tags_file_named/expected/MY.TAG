helper	@cwd@a.lsp	3
Main	@cwd@a.lsp	1
Zed	@cwd@sub/b.lsp	2
