#!/usr/bin/env bash
# Builds the suite's Debian package from an optimised build of the programs alone, unpacks
# it into a scratch root and checks what a user gets: every installed program answers
# --version, the installed pzconvert converts a picture through the installed libprismo,
# the help pages, man pages and desktop entries are there, and a copy of the programs kept
# in one folder with the library (as in Tallywick's folder) still starts.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset programs >/dev/null
cmake --build --preset programs
(cd build/programs && cpack -G DEB >/dev/null)
deb=$(ls -1t build/programs/tallywick-suite_*.deb | head -n 1)
echo "Package: $deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
bin=$root/usr/bin
fail() { echo "check-package: $*" >&2; exit 1; }

for program in scrivo quillon lumifold pzconvert tallydump tallycheck tallygen; do
  version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$program" --version) || fail "$program --version failed"
  [[ $version == "$program "* ]] || fail "$program --version printed '$version'"
  [ -f "$root/usr/share/man/man1/$program.1" ] || fail "no man page for $program"
done
for page in document.htm Quillon.htm PDAHELP.htm prismot.htm; do
  [ -f "$root/usr/share/tallywick-suite/help/$page" ] || fail "no help page $page"
done
for program in scrivo quillon lumifold; do
  [ -f "$root/usr/share/applications/tallywick-$program.desktop" ] || fail "no desktop entry for $program"
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/tallywick-$program.svg" ] || fail "no icon for $program"
done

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
