#!/usr/bin/env bash
# Installs the Windows build into a fresh folder and checks, under Wine, that the window
# programs are built for Windows' window subsystem (no console opens beside their
# windows) while the command-line tools stay console programs, by the Subsystem field of
# each .exe's PE header; and that a window program's command-line mode still writes its
# output and exit status where they were redirected: `quillon --batch > out.txt` from a
# Unix shell and from a cmd.exe batch file (cmd hands the program the file as its standard
# output, as on Windows).
# Arguments: BUILD_DIR FOLDER/PROGRAM.exe... (relative to the installed folder).
set -euo pipefail
# shellcheck source=install_to_temp.sh
. "$(dirname "$0")/install_to_temp.sh"
export WINEDEBUG=-all

fail() { echo "FAILED: $*" >&2; exit 1; }

# The Subsystem field of a PE file: 2 a window program, 3 a console program. e_lfanew at
# offset 60 points to "PE\0\0"; the 20-byte file header follows, and Subsystem lies at
# offset 68 of the optional header.
subsystem() {
  local file=$1 pe
  pe=$(od -An -tu4 -j60 -N4 "$file" | tr -d ' ')
  [ "$(od -An -tx1 -j"$pe" -N4 "$file" | tr -d ' ')" = 50450000 ] || fail "$file is no PE file"
  od -An -tu2 -j$((pe + 24 + 68)) -N2 "$file" | tr -d ' '
}

quillon=
for program in "$@"; do
  name=$(basename "$program" .exe)
  case $name in
    scrivo | quillon | lumifold) expected=2 ;;
    *) expected=3 ;;
  esac
  actual=$(subsystem "$installed/$program")
  [ "$actual" = "$expected" ] || fail "$program has subsystem $actual, not $expected"
  case $name in
    quillon) quillon=$installed/$program ;;
    tallygen) tallygen=$installed/$program ;;
  esac
done
echo "subsystems: window programs 2, command-line tools 3"
[ -n "$quillon" ] || exit 0

(cd "$work" && wine "$tallygen" --seed 7 --users 2 --documents 4 sample >/dev/null 2>&1 </dev/null) ||
  fail "tallygen could not make the sample"
export TALLY_TODAY=2026-03-15
import=(--batch --invoice-book A --quote-book Q --yes --user)

# Redirected from a Unix shell.
status=0
(cd "$work/sample/work" && wine "$quillon" "${import[@]}" 1 >"$work/out.txt" 2>"$work/err.txt" </dev/null) ||
  status=$?
[ "$status" = 0 ] || fail "quillon --batch ended with status $status: $(cat "$work/err.txt")"
grep -q "^User 1, PDA folder: " "$work/out.txt" || fail "quillon --batch > out.txt wrote: $(cat "$work/out.txt")"

# Redirected by cmd.exe, which waits for a window program inside a batch file; a wrong
# user number gives status 2 and its message on the standard error.
winpath() { winepath -w "$1" 2>/dev/null; }
printf '%s\r\n' '@echo off' \
  "cd /d \"$(winpath "$work/sample/work")\"" \
  "\"$(winpath "$quillon")\" ${import[*]} 2 > out.txt 2> err.txt" \
  'echo %ERRORLEVEL% > status.txt' \
  "\"$(winpath "$quillon")\" ${import[*]} 9 > wrong-out.txt 2> wrong-err.txt" \
  'echo %ERRORLEVEL% > wrong-status.txt' >"$work/import.cmd"
(cd "$work" && wine cmd /c "$(winpath "$work/import.cmd")" >/dev/null 2>&1 </dev/null) || true
result=$work/sample/work
[ "$(tr -d '\r\n ' <"$result/status.txt")" = 0 ] ||
  fail "quillon --batch in cmd ended with status $(cat "$result/status.txt"): $(cat "$result/err.txt")"
grep -q "^User 2, PDA folder: " "$result/out.txt" || fail "quillon --batch > out.txt in cmd wrote: $(cat "$result/out.txt")"
[ "$(tr -d '\r\n ' <"$result/wrong-status.txt")" = 2 ] ||
  fail "quillon --batch --user 9 in cmd ended with status $(cat "$result/wrong-status.txt")"
grep -q "there is no user 9" "$result/wrong-err.txt" || fail "quillon --batch --user 9 in cmd wrote no message: $(cat "$result/wrong-err.txt")"
[ ! -s "$result/wrong-out.txt" ] || fail "quillon --batch --user 9 wrote data: $(cat "$result/wrong-out.txt")"
echo "quillon --batch > out.txt: transcript and exit status, from a shell and from cmd"
