#!/usr/bin/env bash
# Unpacks the Qt for MinGW-w64 (Qt 6.4.2 cross-built from Debian's source) into the
# Windows build tree, where the windows preset finds it. The archive is read from
# $TW_QT_MINGW_ARCHIVE, by default ../shared/qt6-mingw/ beside the repository.
# Does nothing when that version is unpacked already.
set -euo pipefail
cd "$(dirname "$0")/.."
archive=${TW_QT_MINGW_ARCHIVE:-../shared/qt6-mingw/qt6-mingw-6.4.2.tar.xz}
target=build/windows
stamp=$target/qt6-mingw/.unpacked-from

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(basename "$archive")" ]; then
  exit 0
fi
if [ ! -f "$archive" ]; then
  echo "The Qt for MinGW-w64 archive $archive is missing: set TW_QT_MINGW_ARCHIVE," \
       "or configure the windows preset with -DTW_WITH_QT=OFF (no windows)." >&2
  exit 1
fi
mkdir -p "$target"
rm -rf "$target/qt6-mingw"
tar xJf "$archive" -C "$target"
basename "$archive" > "$stamp"
