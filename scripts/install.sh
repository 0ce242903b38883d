#!/usr/bin/env bash
# make install: builds what is missing in the release tree and installs it
# under PREFIX (staged under DESTDIR when one is given).
#
# Run as root (sudo make install) in a tree that belongs to someone else,
# whatever the build and the install wrote into build/ (the install manifest,
# anything rebuilt or reconfigured) goes back to the tree's owner at the end,
# so that their later make, make test and make package can still write there.
# Usage: install.sh PREFIX [DESTDIR]
set -euo pipefail
prefix=$1 destdir=${2:-}
cd "$(dirname "$0")/.."

give_back_the_build_tree() {
  if [[ $(id -u) -eq 0 && -d build ]]; then chown -R --reference=. build; fi
}
trap give_back_the_build_tree EXIT

cmake --build --preset release
DESTDIR="$destdir" cmake --install build/release --prefix "$prefix"
