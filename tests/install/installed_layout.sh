# Shared by the install tests: the files under an installed prefix must be
# exactly those of data/installed_files.txt, and the program installed there
# must run and capture as the program in the build tree does.

fail() {
  echo "$*" >&2
  exit 1
}

# expect_layout PREFIX_DIR LIST
expect_layout() {
  local found
  found=$(cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
  if [[ "$found" != "$(LC_ALL=C sort "$2")" ]]; then
    diff <(LC_ALL=C sort "$2") <(printf '%s\n' "$found") >&2 || true
    fail "the files installed under $1 are not those of $2 (< listed, > installed)"
  fi
}

# A D capture of 20,000 ramp samples saved as RUN1 with its timing, by BINARY into DRIVE.
capture_with() {
  local binary=$1 drive=$2
  mkdir -p "$drive/TI/DTA"
  "$binary" capture --port sim:ramp --clock 2026-12-20T09:30:15 --drive-c "$drive" \
    --samples 20000 --output RUN1 --quiet </dev/null ||
    fail "$binary: korvalen capture failed"
  [[ -f "$drive/TI/DTA/RUN1" && -f "$drive/TI/DTA/.timing.RUN1" ]] ||
    fail "$binary: the capture was not saved with its timing"
}

# expect_installed_program_works INSTALLED_BINARY BUILT_BINARY VERSION SCRATCH
expect_installed_program_works() {
  local installed=$1 built=$2 version=$3 scratch=$4
  local printed
  printed=$("$installed" --version) || fail "$installed --version failed"
  [[ "$(head -n 1 <<<"$printed")" == "korvalen $version" ]] || fail "$installed --version printed: $printed"
  grep -q 'GPL-3.0-or-later' <<<"$printed" || fail "$installed --version names no licence: $printed"
  capture_with "$installed" "$scratch/installed_drive"
  capture_with "$built" "$scratch/built_drive"
  cmp "$scratch/installed_drive/TI/DTA/RUN1" "$scratch/built_drive/TI/DTA/RUN1" ||
    fail "the installed program saved another capture than the built one"
}

# expect_window_module_found INSTALLED_BINARY: asked for a window with no display
# to open it on, the installed program gets past loading its window module
# (found relative to its own path, under whatever root it was unpacked) and
# stops at the display.
expect_window_module_found() {
  local said
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$1" 2>&1 </dev/null) && fail "$1 opened a window without a display"
  grep -q 'no display' <<<"$said" || fail "$1 did not reach the display: $said"
}

# expect_sigrok_module_found INSTALLED_BINARY: the installed program loads its
# libsigrok module and captures from libsigrok's demo driver.
expect_sigrok_module_found() {
  local said
  said=$("$1" --display headless --port sigrok:demo --keys Q 2>&1 </dev/null) ||
    fail "$1 could not use its libsigrok module: $said"
  grep -q 'using sigrok demo' <<<"$said" || fail "$1 did not open the demo analyzer: $said"
}

# expect_page_names_module_folder PAGE FOLDER: the installed manual page (plain
# or gzipped) names the modules in the module folder of the prefix it was
# installed under, and in no other.
expect_page_names_module_folder() {
  local page=$1 folder=$2 named
  named=$(zcat -f "$page" | sed -n 's|^\.I \(.*\)/korvalen\\-[a-z]*\.so$|\1|p' | sort -u)
  [[ "$named" == "$folder" ]] || fail "$page names the modules in ${named:-no folder}, not in $folder"
}
