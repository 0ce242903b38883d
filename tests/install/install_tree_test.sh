#!/usr/bin/env bash
# `cmake --install` with a prefix and DESTDIR, as `make install PREFIX=... DESTDIR=...`
# runs it: every listed file lands under DESTDIR/PREFIX, nothing else, the
# installed program runs from there, and `make uninstall` takes it all away.
# Usage: install_tree_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
. "$source/tests/install/installed_layout.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=/opt/korvalen-test
DESTDIR="$scratch/root" cmake --install "$build" --prefix "$prefix" >/dev/null

expect_layout "$scratch/root$prefix" "$source/data/installed_files.txt"
expect_page_names_module_folder "$scratch/root$prefix/share/man/man1/korvalen.1" "$prefix/lib/korvalen"
expect_installed_program_works "$scratch/root$prefix/bin/korvalen" "$build/src/korvalen" "$version" "$scratch"
expect_sigrok_module_found "$scratch/root$prefix/bin/korvalen"
expect_window_module_found "$scratch/root$prefix/bin/korvalen"

# make uninstall with the same PREFIX and DESTDIR takes every file away, and
# the folders that are the program's own with them.
make --no-print-directory -s -C "$source" uninstall DESTDIR="$scratch/root" PREFIX="$prefix" >/dev/null
left=$(cd "$scratch/root" && find . -type f -o -type l -o -name korvalen)
[[ -z "$left" ]] || fail "make uninstall left behind: $left"
