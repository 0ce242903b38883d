#!/usr/bin/env bash
# The build identity that a module must share with the program: every header
# of the program is an input of it (so that adding a member to a class gives
# the rebuilt program another identity than an old module), a changed header
# changes it, and an unchanged one leaves the generated header untouched (so
# that nothing is rebuilt for it).
# Usage: build_identity_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3

fail() {
  echo "$*" >&2
  exit 1
}

identity_header=generated/identity/build_identity.h
inputs=$(ninja -C "$build" -t query "$identity_header")
for header in src/platform/screen/virtual_screen.h src/platform/input/keyboard.h src/shell/program_state.h; do
  grep -qF "$source/$header" <<<"$inputs" || fail "$header is not an input of the build identity"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/src"
echo 'struct Screen { int width; };' >"$scratch/src/screen.h"
echo 'struct Keys { int count; };' >"$scratch/src/keys.h"
printf 'src/screen.h\nsrc/keys.h\n' >"$scratch/headers.txt"
identity() {
  cmake -DSOURCE_DIR="$scratch" -DHEADERS="$scratch/headers.txt" -DSALT="compiler" -DVERSION="$version" \
    -DOUTPUT="$scratch/build_identity.h" -P "$source/cmake/build_identity.cmake"
  sed -n 's/^#define KORVALEN_BUILD_IDENTITY "\(.*\)"$/\1/p' "$scratch/build_identity.h"
}

first=$(identity)
[[ "$first" == "$version+"* ]] || fail "the identity does not start with the version: $first"
touch -d '2001-01-01' "$scratch/build_identity.h"
[[ "$(identity)" == "$first" ]] || fail "the same headers gave another identity"
[[ $(stat -c %Y "$scratch/build_identity.h") == $(date -d '2001-01-01' +%s) ]] ||
  fail "the same identity was written again"
echo 'struct Screen { int width; int added; };' >"$scratch/src/screen.h"
[[ "$(identity)" != "$first" ]] || fail "a changed header left the identity as it was"
