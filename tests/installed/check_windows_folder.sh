#!/usr/bin/env bash
# Installs the Windows build into a fresh folder, checks the version resource of each of
# our .exe and .dll files (TW_WINDRES reads it, TW_SUITE_VERSION is the version it must
# name) and the icon of each window program, and starts each installed program under Wine
# from there alone, with nothing of the build tree on its path:
#   PROGRAM --version  proves that the program finds every DLL it imports;
#   a window start     proves that Qt loads the Windows platform and the Windows style
#                      from the plugins beside it (Qt's plugin log names them) and that the
#                      program's window or message appears on the X display; it is then
#                      closed.
# Arguments: BUILD_DIR FOLDER/PROGRAM.exe... (the programs this build makes, relative to
# the installed folder). Needs DISPLAY (an X server) and Wine.
set -euo pipefail
# shellcheck source=install_to_temp.sh
. "$(dirname "$0")/install_to_temp.sh"
# Only the stand-in for the DLL every Windows has but Wine 8 lacks (bcryptprimitives.dll,
# which libvips imports) is found outside the folder.
export WINEPATH="Z:$build/wine-only"
export WINEDEBUG=-all

fail() { echo "FAILED: $*" >&2; exit 1; }

# The licences lie beside the programs of each folder.
for program in "$@"; do
  for notice in LICENSE.txt THIRD-PARTY-NOTICES.txt LGPL-3.0.txt GPL-3.0.txt; do
    [ -s "$installed/$(dirname "$program")/$notice" ] || fail "no $notice beside $program"
  done
done

# Every .exe and .dll of ours names the suite and its version in its version resource.
ours=$(cd "$installed" && find . -name '*.exe' -o -name 'prismo*.dll')
[ -n "$ours" ] || fail "nothing was installed"
for file in $ours; do
  resource=$("$TW_WINDRES" -J coff -i "$installed/$file" -O rc 2>/dev/null) || fail "$file has no resources"
  for value in "\"ProductName\", \"Tallywick companion suite\"" "\"ProductVersion\", \"$TW_SUITE_VERSION\"" \
               "\"FileVersion\", \"$TW_SUITE_VERSION\"" "\"FileDescription\"" "\"LegalCopyright\""; do
    grep -qF "VALUE $value" <<<"$resource" || fail "$file: no $value in its version resource"
  done
  # A window program's icon, which its windows load by this number.
  case $(basename "$file") in
    scrivo.exe | quillon.exe | lumifold.exe)
      grep -q '^1004 14 /\* RT_GROUP_ICON \*/' <<<"$resource" || fail "$file has no icon resource 1004" ;;
  esac
done

# Whether a top-level X window belongs to the Unix process `pid` (Wine sets _NET_WM_PID).
has_window() {
  local pid=$1 id
  for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$" && return 0
  done
  return 1
}

for program in "$@"; do
  exe="$installed/$program"
  [ -f "$exe" ] || fail "$program is not in the installed folder"
  name=$(basename "$program" .exe)

  out=$(cd "$work" && timeout 60 wine "$exe" --version 2>&1 </dev/null) ||
    fail "$program --version ended with status $?: $out"
  grep -qi "$name" <<<"$out" || fail "$program --version said: $out"

  case $name in
    scrivo) args=(1 DOCS.FIL "An item") ;;  # no NETPATH.FIL here: Scrivo says so in a window
    quillon | lumifold) args=() ;;
    *) continue ;;  # no window
  esac
  [ -n "${DISPLAY:-}" ] || fail "no X display to start the window of $program on"
  (cd "$work" && WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_DEBUG_PLUGINS=1 \
     exec wine "$exe" "${args[@]}" </dev/null >"$work/$name.log" 2>&1) &
  pid=$!
  folder="Z:$installed/$(dirname "$program")"
  loaded() {  # whether Qt's plugin log says it loaded both plugins from the folder
    local plugin
    for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
      grep -qF "\"$folder/$plugin\" loaded library" "$work/$name.log" || return 1
    done
  }
  shown=no
  for _ in $(seq 600); do
    if has_window "$pid" && loaded; then shown=yes; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ "$shown" = yes ] ||
    fail "$program showed no window in the Windows style from its folder: $(cat "$work/$name.log")"
  echo "$program: --version, and a window in the Windows style, from the installed folder"
done
