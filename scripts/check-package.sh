#!/usr/bin/env bash
# Builds the suite's Debian package from an optimised, hardened build of the programs
# alone, checks it with lintian (any error or warning fails; the overrides with their
# reasons are in share/debian/lintian-overrides), unpacks it into a scratch root and
# checks what a user gets: stripped binaries with their debug information in the
# -dbgsym package, every installed program answers --version, the installed pzconvert
# converts a picture through the installed libprismo, the installed libprismo finds its
# folder picker in its private folder, the help pages, compressed man pages, copyright,
# changelog and desktop entries are there, the menu entries of Quillon and Lumifold ask a
# new user for Tallywick's folder once and start there from then on, and a copy of the
# programs kept in one folder with the library (as in Tallywick's folder) still starts.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset programs >/dev/null
cmake --build --preset programs
rm -f build/programs/tallywick-suite*.deb build/programs/tallywick-suite*.ddeb
(cd build/programs && cpack -G DEB >/dev/null)
deb=$(ls -1 build/programs/tallywick-suite_*.deb)
echo "Package: $deb"
fail() { echo "check-package: $*" >&2; exit 1; }
debug_package=$(ls -1 build/programs/tallywick-suite-dbgsym_*.*deb 2>/dev/null) ||
  fail "no debug package beside $deb"

echo "lintian:"
lintian --fail-on error,warning --display-info --pedantic "$deb" || fail "lintian finds fault with $deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
bin=$root/usr/bin
dpkg -x "$debug_package" "$root/debug"

for program in scrivo quillon lumifold pzconvert tallydump tallycheck tallygen; do
  version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$program" --version) || fail "$program --version failed"
  [[ $version == "$program "* ]] || fail "$program --version printed '$version'"
  [ -f "$root/usr/share/man/man1/$program.1.gz" ] || fail "no compressed man page for $program"
  file -L "$bin/$program" | grep -q ", stripped" || fail "$program is not stripped"
  build_id=$(file -L "$bin/$program" | sed -n 's/.*BuildID\[sha1\]=\([0-9a-f]*\).*/\1/p')
  [ -f "$root/debug/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug" ] ||
    fail "the debug package has no debug information for $program"
done
for doc in copyright changelog.gz; do
  [ -f "$root/usr/share/doc/tallywick-suite/$doc" ] || fail "no $doc"
done

# The folder picker lies in libprismo's private folder, and the installed library finds it
# there: without a display it says there is none, not that the picker is missing.
picker=$(ls "$root"/usr/lib/*/prismo/prismo_folder_picker.so) || fail "no folder picker in prismo's private folder"
printf '%s\n' '#include <prismo/prismo.h>' '#include <stdio.h>' \
  'static int32_t PZ_CALL chosen(int32_t n, const char *f) { (void)n; (void)f; return 0; }' \
  'int main(void) { char why[512]; pz_GetFolderName(0, chosen); pz_GetLastError(why, sizeof why); puts(why); return 0; }' \
  >"$root/picker.c"
gcc -I"$root/usr/include" "$root/picker.c" -o "$root/picker" "$(dirname "$picker")/../libprismo.so.0" \
  -Wl,-rpath,"$(dirname "$picker")/.."
why=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/picker")
[[ $why == "there is no display to show the folder picker on" ]] ||
  fail "the installed libprismo does not find its folder picker: $why"
for page in document.htm Quillon.htm PDAHELP.htm prismot.htm; do
  [ -f "$root/usr/share/tallywick-suite/help/$page" ] || fail "no help page $page"
done
for program in scrivo quillon lumifold; do
  [ -f "$root/usr/share/applications/tallywick-$program.desktop" ] || fail "no desktop entry for $program"
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/tallywick-$program.svg" ] || fail "no icon for $program"
done

bash tests/installed/check_menu_start.sh "$bin" "$root/usr/share/applications" ||
  fail "the menu entries do not start as a new user expects"

vips black "$root/picture.png" 30 20 --bands 3
"$bin/pzconvert" --width 15 --out "$root" "$root/picture.png" >/dev/null || fail "pzconvert did not convert"
[ "$(head -c 2 "$root/picture.bmp")" = BM ] || fail "pzconvert wrote no bitmap"

# Tallywick's folder: the programs beside the library, no installed tree around them.
tallywick=$root/tallywick
mkdir "$tallywick"
cp "$bin/lumifold" "$bin/pzconvert" "$root"/usr/lib*/libprismo.so* "$tallywick/" 2>/dev/null ||
  cp "$bin/lumifold" "$bin/pzconvert" "$root"/usr/lib/*/libprismo.so* "$tallywick/"
env -u LD_LIBRARY_PATH "$tallywick/lumifold" --version >/dev/null || fail "lumifold does not start from one folder"
echo "check-package: the package installs and its programs run"
