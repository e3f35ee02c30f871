# Two set-up commands matter: `make demo` and `make test`.
BUILD      ?= build
SANBUILD   ?= build-sanitize
FUZZBUILD  ?= build-fuzz
FUZZTIME   ?= 20
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all test test-sanitize fuzz fuzz-smoke demo bench clean

all: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(SANBUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DKAV_SANITIZE=ON

test-sanitize: $(SANBUILD)/Makefile
	cmake --build $(SANBUILD) -j $(JOBS)
	cd $(SANBUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

$(FUZZBUILD)/Makefile: CMakeLists.txt
	CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAV_FUZZ=ON

# libFuzzer targets with AddressSanitizer and UndefinedBehaviorSanitizer; fuzz-smoke runs each
# for FUZZTIME seconds from its seeds in tests/fuzz/corpus.
fuzz: $(FUZZBUILD)/Makefile
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz_targets

fuzz-smoke: fuzz
	tests/fuzz/run.sh $(FUZZBUILD) $(FUZZTIME)

# The demo analyses the bundled example programs in a scratch folder.
demo: all
	rm -rf demo-out && mkdir -p demo-out/lisp demo-out/scheme
	cp examples/lisp/*.lsp demo-out/lisp/
	cp examples/scheme/*.scm demo-out/scheme/
	cd demo-out/lisp && ../../$(BUILD)/kav -F -u -c -z -y -n -C -HTML -RTF -G -mmain '*.lsp' </dev/null
	cd demo-out/scheme && ../../$(BUILD)/kav -XSCHEME -u -Z -y -C -HTML -RTF '*.scm' </dev/null
	@echo
	@echo "demo outputs: demo-out/lisp/KAV.LST, demo-out/lisp/ZOR*.DBF and demo-out/scheme/KAV.LST"
	@echo "HTML pages, to open in a browser: $(CURDIR)/demo-out/lisp/KAVMAIN.HTM and $(CURDIR)/demo-out/scheme/KAVMAIN.HTM"
	@echo "RTF help sources: demo-out/lisp/KAV.RTF and demo-out/scheme/KAV.RTF, with their help projects KAV.HPJ"
	@echo "the navigator on the database of the LISP example: where is every *-item function defined?"
	cd demo-out/lisp && ../../$(BUILD)/kavn '*-item' </dev/null; test $$? -eq 101
	@echo "the exporter on the same database: its call graph as DOT, and as SVG when graphviz is installed"
	cd demo-out/lisp && ../../$(BUILD)/kavx dot >callgraph.dot </dev/null
	@if command -v dot >/dev/null 2>&1; then \
	  dot -Tsvg demo-out/lisp/callgraph.dot -o demo-out/lisp/callgraph.svg && \
	  echo "call graph, to open in a browser: $(CURDIR)/demo-out/lisp/callgraph.svg"; \
	else echo "no SVG: dot is not installed (Debian package graphviz); the graph is in demo-out/lisp/callgraph.dot"; fi

bench: all
	bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANBUILD) $(FUZZBUILD) demo-out
