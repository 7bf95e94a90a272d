#!/usr/bin/env bash
# Proves the installer under Wine, in a fresh prefix: makes the current MSI and one of a
# lower version (scripts/make-msi.sh), checks that the debug zip holds debug information,
# installs the older silently into two chosen folders, upgrades it with the newer, runs
# every installed program's --version, starts Quillon's window from its installed place
# and closes it, uninstalls, and checks the installed files, the Start-menu shortcuts (the
# licence notices among them) and the uninstall entry with its links to the notices at
# each step; then installs the data-folder part alone, and once more with the data folder
# on a share's drive, and removes them. The data files an office keeps beside the
# programs (prismo.ini, PICTURES, SCRIVO, NETPATH.FIL,
# category.fil) must survive. Needs DISPLAY (an X server) for Quillon's window.
#
#   scripts/test-msi.sh [BUILD_DIR]   (default build/windows, built with its tests)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/windows}" && pwd)
started=$(date +%s)
out=$(mktemp -d /tmp/tw-msi.XXXXXX)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEPREFIX=$out/prefix
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$out"
}
trap cleanup EXIT
fail() { echo "test-msi: FAILED: $*" >&2; exit 1; }

# Versions as the MSI writes them: three numbers.
new_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
while [ "$(tr -cd . <<<"$new_version" | wc -c)" -lt 2 ]; do new_version=$new_version.0; done
old_version=0.0.1
scripts/make-msi.sh "$build" "$out/new"
scripts/make-msi.sh "$build" "$out/old" "$old_version" >/dev/null 2>&1
new_msi=$(ls "$out"/new/*.msi)
old_msi=$(ls "$out"/old/*.msi)
echo "test-msi: MSIs made in $(( $(date +%s) - started )) s"
# The debug zip holds the debug information the installed files were stripped of: the
# functions and source lines of our own code (not only the MinGW runtime's) that a
# crash's addresses are looked up in.
unzip -q "$(ls "$out"/new/*-debug.zip)" program/quillon.exe.debug -d "$out/debug"
x86_64-w64-mingw32-objdump --dwarf=info "$out/debug/program/quillon.exe.debug" 2>/dev/null |
  grep 'DW_AT_name .*quillon_main\.cpp' >/dev/null || fail "the debug zip's quillon.exe.debug has no debug information of ours"

timeout 300 wineboot --init >/dev/null 2>&1 </dev/null
timeout 120 wineserver -w
root=$out/root
mkdir -p "$root"
tallywick_dir=$(winepath -w "$root")\\TW\\
data_folder=$(winepath -w "$root")\\DATA\\
# The suite's Start-menu folder: the machine's (Wine 8 puts a per-machine install's
# shortcuts into the installing user's).
menu_folders() {
  ls -d "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tallywick companion suite" \
        "$WINEPREFIX"/drive_c/users/*/"AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tallywick companion suite" \
        2>/dev/null || true
}

msiexec() {  # msiexec ARGUMENTS...: runs it silently and waits until the registry is written
  local status=0
  timeout 300 wine msiexec "$@" /qn </dev/null >/dev/null 2>&1 || status=$?
  timeout 120 wineserver -w
  [ "$status" = 0 ] || fail "msiexec $* ended with status $status"
}
# The uninstall entries that name the suite, as "DisplayVersion Publisher" lines.
uninstall_entries() {
  awk '/^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\/ {key=1; name=""; version=""; publisher=""; next}
       /^\[/ {key=0}
       key && /^"DisplayName"="Tallywick companion suite"/ {name=1}
       key && /^"DisplayVersion"=/ {version=$0}
       key && /^"Publisher"=/ {publisher=$0}
       key && name && version && publisher {print version, publisher; name=""}' "$WINEPREFIX/system.reg"
}
# The value NAME (any letter case, as in the registry) of the suite's uninstall entry, unescaped.
uninstall_value() {
  awk -v name="\"$1\"=" '/^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\/ {key=1; suite=0; value=""; next}
       /^\[/ {key=0}
       key && /^"DisplayName"="Tallywick companion suite"/ {suite=1}
       key && index(tolower($0), tolower(name)) == 1 {value=substr($0, length(name) + 1)}
       key && suite && value != "" {print value; exit}' "$WINEPREFIX/system.reg" |
    sed -e 's/^"//' -e 's/"$//' -e 's/\\\\/\\/g'
}
# The uninstall entry links the licence notices of FOLDER (Windows path).
check_notices_linked() {
  local notices="$1THIRD-PARTY-NOTICES.txt" value
  for value in Readme HelpLink; do
    [ "$(uninstall_value "$value")" = "$notices" ] ||
      fail "the uninstall entry's $value is '$(uninstall_value "$value")', not $notices"
  done
  uninstall_value Comments | grep -qF "Licences" || fail "the uninstall entry's comments name no licences"
}
# The files under the root, relative, without the office's own files.
installed_files() {
  (cd "$root" && find . -type f | sed 's|^\./||' | grep -v -e '^DATA/prismo.ini$' -e '^DATA/PICTURES/' \
     -e '^DATA/SCRIVO/' -e '^DATA/category.fil$' -e '^TW/NETPATH.FIL$' | sort) || true
}
# The files of the MSI's folders, as they lie under the root.
expected_files() {
  unzip -Z1 "$(ls "$out"/new/*-x64.zip)" | grep -v '/$' | sed -e 's|^program/|TW/|' -e 's|^data/|DATA/|' | grep -E "$1" | sort
}
check_installed() {  # check_installed VERSION FOLDERS-REGEX
  local version=$1 entries
  diff <(expected_files "$2") <(installed_files) >/dev/null ||
    fail "after installing $version the files differ from the MSI's: $(diff <(expected_files "$2") <(installed_files) | head -20)"
  entries=$(uninstall_entries)
  [ "$(grep -c . <<<"$entries")" = 1 ] || fail "after installing $version the uninstall entries are: $entries"
  grep -qF "\"DisplayVersion\"=\"$version\" \"Publisher\"=\"Tallywick companion suite authors\"" <<<"$entries" ||
    fail "after installing $version the uninstall entry says: $entries"
}
check_removed() {
  [ -z "$(installed_files)" ] || fail "uninstalling left: $(installed_files | head -20)"
  [ -z "$(uninstall_entries)" ] || fail "uninstalling left the uninstall entry: $(uninstall_entries)"
  [ -z "$(menu_folders)" ] || fail "uninstalling left the Start-menu folder $(menu_folders)"
}

msiexec /i "$(winepath -w "$old_msi")" TALLYWICKDIR="$tallywick_dir" DATAFOLDER="$data_folder"
check_installed "$old_version" "^(TW|DATA)/"
echo "test-msi: $old_version installed into $tallywick_dir and $data_folder"
# What an office keeps there, which no install or uninstall may touch.
# NETPATH.FIL names the data folder (its 30-byte record), which holds Tallywick's files.
printf 'office data\r\n' >"$root/DATA/prismo.ini"
printf '%-30s' '..\DATA\' >"$root/TW/NETPATH.FIL"
mkdir -p "$root/DATA/PICTURES" "$root/DATA/SCRIVO"
printf 'categories' >"$root/DATA/category.fil"
printf 'picture' >"$root/DATA/PICTURES/PART1.BMP"
printf 'document' >"$root/DATA/SCRIVO/Letter.txt"
office_files() {
  (cd "$root" && md5sum DATA/prismo.ini TW/NETPATH.FIL DATA/category.fil DATA/PICTURES/PART1.BMP DATA/SCRIVO/Letter.txt)
}
kept=$(office_files)

msiexec /i "$(winepath -w "$new_msi")" TALLYWICKDIR="$tallywick_dir" DATAFOLDER="$data_folder"
check_installed "$new_version" "^(TW|DATA)/"
# The Start-menu shortcut NAME starts TARGET in START (both relative to the root).
check_shortcut() {
  local name=$1 program=$2 start=$3 link
  link="$(menu_folders)/$name.lnk"
  [ -f "$link" ] || fail "no Start-menu shortcut for $name"
  strings -a "$link" | grep -qixF "$(winepath -w "$root/$program")" || fail "$name's shortcut starts no $program"
  strings -a -el "$link" | sed 's/^[^A-Za-z]*//' | grep -qixF "$(winepath -w "$root/$start")\\" ||
    fail "$name's shortcut does not start in $start"
}
check_shortcut Quillon TW/quillon.exe TW
check_shortcut Lumifold DATA/lumifold.exe DATA
check_shortcut Licences TW/THIRD-PARTY-NOTICES.txt TW
check_shortcut "Licences (data folder)" DATA/THIRD-PARTY-NOTICES.txt DATA
check_notices_linked "$tallywick_dir"
echo "test-msi: upgraded to $new_version: one uninstall entry, the new files only, Start-menu shortcuts"
echo "test-msi: the licence notices: Start-menu shortcuts, Programs and Features' links"
echo "test-msi: installed size $(du -sb "$root/TW" | cut -f1) bytes in TALLYWICKDIR," \
     "$(du -sb "$root/DATA" | cut -f1) bytes in DATAFOLDER (with the office's few files)"

# Every program starts from its installed place; libvips' DLL imports what Wine 8 lacks,
# whose stand-in only the tests have.
for exe in "$root"/TW/*.exe "$root"/DATA/*.exe; do
  name=$(basename "$exe" .exe)
  said=$(cd "$root" && WINEPATH="Z:$build/wine-only" timeout 60 wine "$exe" --version 2>&1 </dev/null) ||
    fail "the installed $name --version ended with status $?: $said"
  grep -qi "$name.*${new_version%.0}" <<<"$said" || fail "the installed $name --version said: $said"
done
echo "test-msi: every installed program answers --version"

# Quillon's window comes up from its installed place, started in TALLYWICKDIR as its
# shortcut starts it (its caption names that folder), and closes when Windows asks it to.
[ -n "${DISPLAY:-}" ] || fail "no X display to start Quillon's window on"
(cd "$root/TW" && WINEPATH="Z:$build/wine-only" exec wine "$root/TW/quillon.exe" </dev/null >"$out/quillon.log" 2>&1) &
quillon=$!
caption="\"$(winepath -w "$root/TW")/ TALLYWICK QUILLON\""
for _ in $(seq 600); do
  xwininfo -root -children 2>/dev/null | grep -qF "$caption" && break
  kill -0 "$quillon" 2>/dev/null || fail "the installed Quillon ended without its window: $(cat "$out/quillon.log")"
  sleep 0.1
done
xwininfo -root -children | grep -qF "$caption" || fail "the installed Quillon showed no window $caption"
timeout 60 wine taskkill /im quillon.exe >/dev/null 2>&1 </dev/null || fail "Quillon's window could not be asked to close"
status=0
timeout 60 tail --pid="$quillon" -f /dev/null || fail "Quillon did not end when its window was closed"
wait "$quillon" || status=$?
[ "$status" = 0 ] || fail "Quillon ended with status $status when its window was closed: $(cat "$out/quillon.log")"
echo "test-msi: the installed Quillon's window came up in $tallywick_dir and closed"

msiexec /x "$(winepath -w "$new_msi")"
check_removed
[ "$(office_files)" = "$kept" ] || fail "the office's files changed"
echo "test-msi: uninstalled: nothing of the suite left, the office's files kept"

# The data-folder part alone, as an office installs it once on its server.
msiexec /i "$(winepath -w "$new_msi")" TALLYWICKDIR="$tallywick_dir" DATAFOLDER="$data_folder" \
  ADDLOCAL=DataFolder,Lumifold,Pzconvert
check_installed "$new_version" "^DATA/"
check_notices_linked "$data_folder"
msiexec /x "$(winepath -w "$new_msi")"
check_removed
echo "test-msi: the data-folder part installed alone and removed"

# A data folder on the office's server, on a drive of its own as a mapped share is. (Wine's
# installer cannot take a UNC path: it makes the leading "\\" of a folder one "\", the
# root of the current drive, so \\server\share\ is tried on Windows only.)
share=$out/share
mkdir -p "$share"
ln -s "$share" "$WINEPREFIX/dosdevices/s:"
share_data_folder='S:\DATA\'
msiexec /i "$(winepath -w "$new_msi")" TALLYWICKDIR="$tallywick_dir" DATAFOLDER="$share_data_folder"
diff <(expected_files "^DATA/") <(cd "$share" && find . -type f | sed 's|^\./||' | sort) >/dev/null ||
  fail "the data-folder part is not on the share: $(cd "$share" && find . -type f | head -5)"
diff <(expected_files "^TW/") <(installed_files) >/dev/null || fail "the workstation part is not in $tallywick_dir"
grep -qixF "\"DataFolder\"=\"${share_data_folder//\\/\\\\}\"" "$WINEPREFIX/system.reg" ||
  fail "the installer did not keep the data folder $share_data_folder"
strings -a "$(menu_folders)/Lumifold.lnk" | grep -qixF "${share_data_folder}lumifold.exe" ||
  fail "Lumifold's shortcut does not start it on the share"
msiexec /x "$(winepath -w "$new_msi")"
check_removed
[ -z "$(cd "$share" && find . -type f)" ] || fail "uninstalling left on the share: $(cd "$share" && find . -type f)"
echo "test-msi: installed with the data folder $share_data_folder on a share's drive and removed"
echo "test-msi: passed in $(( $(date +%s) - started )) s"
