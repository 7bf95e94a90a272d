# shellcheck shell=bash
# Sourced by the installed-folder checks, with their arguments: installs the Windows build
# BUILD_DIR (the first argument, shifted away) into a fresh folder $installed and makes a
# scratch folder $work; both are removed when the check ends.
build=$1
shift
installed=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$installed" "$work"' EXIT
cmake --install "$build" --prefix "$installed" >/dev/null
