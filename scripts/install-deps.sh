#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing KORVALEN need,
# and only those that are missing, so that a second `make` costs nothing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  libpng-dev zlib1g-dev libsdl2-dev libx11-dev libxtst-dev libxdamage-dev libzip-dev libsigrok-dev
  console-setup-linux
  xvfb xdotool x11-apps imagemagick sigrok-cli
  librsvg2-bin groff-base desktop-file-utils dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Another install may hold the package manager's lock for a while: wait for it rather than fail.
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" </dev/null
