#!/usr/bin/env bash
# Installs the prismo component of a build into a fresh prefix, then builds use_prismo.c
# against it twice, with pkg-config's flags and through CMake's find_package, and runs
# each program there.
#   check_installed_library.sh BUILD_DIR THIS_FOLDER C_COMPILER [EXTRA_C_FLAGS]
set -euo pipefail
build=$1 here=$2 cc=$3 flags=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" --component prismo >/dev/null
pc=$(find "$prefix" -name prismo.pc)
[ -n "$pc" ] || { echo "no prismo.pc was installed" >&2; exit 1; }
[ -f "$prefix/include/prismo/prismo.h" ] || { echo "prismo/prismo.h was not installed" >&2; exit 1; }
export PKG_CONFIG_PATH=${pc%/*}
libdir=$(pkg-config --variable=libdir prismo)

# No display: the folder picker must refuse by itself, not open a window.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LD_LIBRARY_PATH="$libdir" "$@"; }

# shellcheck disable=SC2046,SC2086  # the flags are lists of words
"$cc" $flags $(pkg-config --cflags prismo) "$here/use_prismo.c" -o "$work/use_prismo" $(pkg-config --libs prismo)
run "$work/use_prismo" "$work"
# The program records the library's versioned name, not the development link.
needed=$(readelf -d "$work/use_prismo" | sed -n 's/.*NEEDED.*\[\(libprismo[^]]*\)\]/\1/p')
[[ $needed =~ ^libprismo\.so\.[0-9]+$ ]] || { echo "use_prismo needs \"$needed\", not a versioned libprismo" >&2; exit 1; }

cmake -S "$here" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_C_FLAGS="$flags" >/dev/null
cmake --build "$work/consumer" >/dev/null
run "$work/consumer/use_prismo" "$work"
echo "built and ran two programs against $needed installed in $prefix"
