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

# Configures only a tree that is not there yet, so that `sudo make install` after
# `make` leaves the build tree as its owner made it.
install:
	@[ -f build/release/build.ninja ] || $(MAKE) configure
	cmake --build --preset release
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# Removes what `make install` put there: the files of data/installed_files.txt.
uninstall:
	@while read -r file; do rm -fv "$(DESTDIR)$(PREFIX)/$$file"; done < data/installed_files.txt
	@rmdir "$(DESTDIR)$(PREFIX)/share/doc/korvalen" 2>/dev/null || true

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
