# The two commands of the README: `make run` and `make test`.
.PHONY: run test configure build deps bench fuzz tidy clean format

ARGS ?=

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake --preset release

build: configure
	cmake --build --preset release

# Only the program: the tests and the benchmarks wait for `make test` and `make bench`.
run: configure
	cmake --build --preset release --target korvalen
	./build/release/src/korvalen $(ARGS)

test: deps
	cmake --preset release
	cmake --build --preset release
	ctest --preset release
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

bench: build
	./build/release/bench/korvalen_bench

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz

tidy: build
	run-clang-tidy -quiet -p build/release 'src/'

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
