#!/usr/bin/env bash
# `sudo make install` in a tree that belongs to someone else leaves nothing of
# root's in the build tree, even when it had to rebuild: the owner's later
# make, make test and make package must still be able to write there.
#
# The Makefile and its scripts are run for real, on a stand-in project of one
# generated file, in a scratch tree owned by `nobody`. Needs root (CI runs as
# root); elsewhere it is skipped.
# Usage: root_install_test.sh SOURCE_DIR
set -euo pipefail
source=$1

fail() {
  echo "$*" >&2
  exit 1
}

[[ $(id -u) -eq 0 ]] || { echo "not root: skipped"; exit 77; }
id nobody >/dev/null 2>&1 || { echo "no user nobody: skipped"; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree="$scratch/tree"
mkdir -p "$tree/scripts" "$tree/data"
cp "$source/Makefile" "$source/CMakePresets.json" "$tree/"
cp "$source/scripts/install.sh" "$source/scripts/install-deps.sh" "$tree/scripts/"
echo "share/stand-in/page" >"$tree/data/installed_files.txt"
echo "a page" >"$tree/page.in"
cat >"$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(stand_in NONE)
add_custom_command(OUTPUT page COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/page.in page
                   DEPENDS ${CMAKE_SOURCE_DIR}/page.in)
add_custom_target(pages ALL DEPENDS page)
install(FILES ${CMAKE_BINARY_DIR}/page DESTINATION share/stand-in)
CMAKE

# The owner's `make`; then a change that the install has to build.
(cd "$tree" && cmake --preset release >/dev/null && cmake --build --preset release >/dev/null)
chown -R nobody: "$scratch"
echo "a changed page" >"$tree/page.in"
chown nobody: "$tree/page.in"

make --no-print-directory -s -C "$tree" install PREFIX=/usr/local DESTDIR="$scratch/root" >/dev/null
[[ "$(cat "$scratch/root/usr/local/share/stand-in/page")" == "a changed page" ]] ||
  fail "the install did not rebuild the changed page"
[[ -f "$tree/build/release/install_manifest.txt" ]] || fail "no install manifest: the stand-in is no test"
rooted=$(find "$tree" ! -user nobody)
[[ -z "$rooted" ]] || fail "make install as root left these to root in the owner's tree: $rooted"
