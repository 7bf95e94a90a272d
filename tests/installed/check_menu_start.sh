#!/usr/bin/env bash
# Starts Quillon and Lumifold with the commands of their installed desktop entries, as a
# new user does from the menu (a fresh home, nothing remembered, started in the home
# folder): the first start asks for Tallywick's folder with a folder dialog, into which
# the folder is typed; the window then opens there (Quillon's caption names its folder).
# The second start opens the window in the remembered folder without asking.
# Arguments: BIN_DIR APPLICATIONS_DIR (the installed programs and desktop entries).
# Needs Xvfb, xwininfo and python3 with libXtst (x_type.py types into the dialog).
set -euo pipefail
bin=$(cd "$1" && pwd)
applications=$2
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAILED: $*" >&2; exit 1; }

scratch=$(mktemp -d)
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 </dev/null &
xvfb_pid=$!
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$scratch/display")"
export HOME=$scratch/home
unset XDG_CONFIG_HOME QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
mkdir -p "$HOME"

# The id of the top-level window named exactly `name`, waited for up to 30 s; empty when
# none came up or the program ended first.
window_named() {
  local name=$1 id
  for _ in $(seq 300); do
    id=$(xwininfo -root -children 2>/dev/null | awk -v name="\"$name\":" '$2 == name || index($0, " " name " ") {print $1; exit}')
    [ -n "$id" ] && { echo "$id"; return; }
    kill -0 "$program_pid" 2>/dev/null || return 0
    sleep 0.1
  done
}

# Starts the command of the desktop entry `entry` in the home folder, as the menu does.
start_entry() {
  local command
  command=$(sed -n 's/^Exec=//p' "$applications/$1")
  [ -n "$command" ] || fail "$1 has no Exec line"
  # shellcheck disable=SC2086 # the Exec line's words, which hold no field codes
  (cd "$HOME" && PATH="$bin:$PATH" exec $command >"$scratch/${1%.desktop}.log" 2>&1 </dev/null) &
  program_pid=$!
}

stop_program() {
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}

# Answers the folder dialog `title` with `folder`: typed, then Return until the dialog
# has gone (a Return may first only close the name completer or enter the folder).
answer_dialog() {
  local title=$1 folder=$2 dialog
  dialog=$(window_named "$title")
  [ -n "$dialog" ] || fail "no dialog \"$title\" came up"
  python3 "$here/x_type.py" "$dialog" "$folder"
  for _ in 1 2 3; do
    sleep 1
    [ -z "$(xwininfo -root -children | grep -F "\"$title\":")" ] && return
    python3 "$here/x_type.py" "$dialog"
  done
  fail "the dialog \"$title\" did not take $folder"
}

# Starts `entry` twice: the first start asks with the dialog `title` and opens the window
# `window` once the folder is chosen; the second opens it at once.
check_entry() {
  local entry=$1 program=$2 title=$3 folder=$4 window=$5
  start_entry "$entry"
  answer_dialog "$title" "$folder"
  [ -n "$(window_named "$window")" ] || fail "$program's window \"$window\" did not open: $(cat "$scratch/$program.log")"
  stop_program
  [ "$(cat "$HOME/.config/tallywick-suite/$program-folder")" = "$folder" ] ||
    fail "$program did not remember $folder"

  start_entry "$entry"
  [ -n "$(window_named "$window")" ] || fail "$program's second start did not open \"$window\""
  xwininfo -root -children | grep -qF "\"$title\":" && fail "$program asked again"
  stop_program
  echo "$program: the first start from the menu asked for $folder, the second started there"
}

tallywick=$scratch/Tallywick
mkdir -p "$tallywick/Data"
printf 'category' >"$tallywick/category.fil"
check_entry tallywick-quillon.desktop quillon "Choose Tallywick's folder for Quillon" \
  "$tallywick" "$tallywick/ TALLYWICK QUILLON"
check_entry tallywick-lumifold.desktop lumifold "Choose Tallywick's data folder for Lumifold" \
  "$tallywick/Data" Lumifold
