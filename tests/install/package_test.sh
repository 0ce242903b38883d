#!/usr/bin/env bash
# The Debian package as `make package` builds it: named korvalen_VERSION_amd64.deb,
# its dependencies found by dpkg-shlibdeps, exactly the listed files under /usr
# (the manual page gzipped), and the program unpacked from it with `dpkg -x`
# runs and captures.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
. "$source/tests/install/installed_layout.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
package="$scratch/out/korvalen_${version}_$(dpkg --print-architecture).deb"
[[ -f "$package" ]] || fail "no $(basename "$package"); cpack wrote: $(ls "$scratch/out")"

# Found by dpkg-shlibdeps: the C library, SDL and libsigrok at least (the
# last two from the modules), with versions.
depends=$(dpkg-deb --field "$package" Depends)
for library in libc6 libsdl2-2.0-0 libsigrok4; do
  grep -Eq "(^|, )$library \(>= " <<<"$depends" || fail "Depends lacks $library: $depends"
done

dpkg -x "$package" "$scratch/root"
# The package holds its manual pages gzipped, as Debian wants them.
sed -E 's|^(share/man/man[1-9]/.*\.[1-9])$|\1.gz|' "$source/data/installed_files.txt" >"$scratch/packaged_files.txt"
expect_layout "$scratch/root/usr" "$scratch/packaged_files.txt"
expect_page_names_module_folder "$scratch/root/usr/share/man/man1/korvalen.1.gz" /usr/lib/korvalen
# Modules built next to the program must travel with it.
while read -r module; do
  [[ -f "$scratch/root/usr/lib/korvalen/$(basename "$module")" ]] ||
    fail "the package lacks the module $(basename "$module")"
done < <(find "$build/src" -maxdepth 1 -name '*.so')
expect_installed_program_works "$scratch/root/usr/bin/korvalen" "$build/src/korvalen" "$version" "$scratch"
expect_sigrok_module_found "$scratch/root/usr/bin/korvalen"
expect_window_module_found "$scratch/root/usr/bin/korvalen"
