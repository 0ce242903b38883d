# The commands of the README: `make run`, `make test`, `make install`, `make package`.
.PHONY: run test configure build deps bench fuzz fuzz-run tidy clean format install uninstall package

.DEFAULT_GOAL := build
ARGS ?=
# Where `make install` puts the program; DESTDIR stages it under another root.
PREFIX ?= /usr/local
DESTDIR ?=
FUZZ_SECONDS ?= 60

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake --preset release

build: configure
	cmake --build --preset release

# Only the program and its modules: the tests and the benchmarks wait for
# `make test` and `make bench`.
run: configure
	cmake --build --preset release --target korvalen_program
	./build/release/src/korvalen $(ARGS)

test: deps
	cmake --preset release
	cmake --build --preset release
	ctest --preset release
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# Configures only a tree that is not there yet; as root, scripts/install.sh gives
# what it wrote in the build tree back to the tree's owner.
install:
	@[ -f build/release/build.ninja ] || $(MAKE) configure
	bash scripts/install.sh "$(PREFIX)" "$(DESTDIR)"

# Removes what `make install` put there: the files of data/installed_files.txt,
# and the folders that are the program's own once they are empty.
uninstall:
	@while read -r file; do rm -fv "$(DESTDIR)$(PREFIX)/$$file"; done < data/installed_files.txt
	@for folder in lib/korvalen share/doc/korvalen; do rmdir "$(DESTDIR)$(PREFIX)/$$folder" 2>/dev/null || true; done

# build/release/korvalen_VERSION_amd64.deb
package: build
	cd build/release && cpack

bench: build
	./build/release/bench/korvalen_bench

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz

# Each fuzz target for FUZZ_SECONDS from its seed corpus; fails on any finding.
fuzz-run: fuzz
	bash scripts/fuzz-run.sh $(FUZZ_SECONDS)

tidy: build
	run-clang-tidy -quiet -p build/release 'src/'

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
