#!/usr/bin/env bash
# What `make run` builds is enough to open the window: the targets its recipe
# names must bring every module built next to the program, not the program
# alone (the tests and the package would hide a module missing there, since
# they build everything).
# Usage: run_target_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2

fail() {
  echo "$*" >&2
  exit 1
}

# The recipe as make would run it, without running anything.
recipe=$(make --no-print-directory -n -C "$source" run)
targets=$(sed -n 's/^cmake --build .*--target \(.*\)$/\1/p' <<<"$recipe")
[[ -n "$targets" ]] || fail "make run builds no named target: $recipe"
# Every command that building those targets from nothing would run, each
# line ending in a blank so that an output is always followed by one.
# shellcheck disable=SC2086 # one or more target names
commands=$(ninja -C "$build" -t commands $targets | sed 's/$/ /')

for needed in "$build"/src/korvalen "$build"/src/*.so; do
  name=${needed#"$build"/}
  grep -qF -- "-o $name " <<<"$commands" || fail "make run (--target $targets) does not build $name"
done
