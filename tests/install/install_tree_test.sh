#!/usr/bin/env bash
# `cmake --install` with a prefix and DESTDIR, as `make install PREFIX=... DESTDIR=...`
# runs it: every listed file lands under DESTDIR/PREFIX, nothing else, and the
# installed program runs from there.
# Usage: install_tree_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
. "$source/tests/install/installed_layout.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=/opt/korvalen-test
DESTDIR="$scratch/root" cmake --install "$build" --prefix "$prefix" >/dev/null

expect_layout "$scratch/root$prefix" "$source/data/installed_files.txt"
expect_installed_program_works "$scratch/root$prefix/bin/korvalen" "$build/src/korvalen" "$version" "$scratch"
expect_sigrok_module_found "$scratch/root$prefix/bin/korvalen"
expect_window_module_found "$scratch/root$prefix/bin/korvalen"
