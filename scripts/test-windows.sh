#!/usr/bin/env bash
# Builds the suite for 64-bit Windows with MinGW-w64 (the windows preset) and runs its
# tests under Wine, in a fresh Wine prefix with a wineserver kept running for the whole
# run so that each test program starts in a fraction of a second.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-windows-toolchain.sh

started=$(date +%s)
cmake --preset windows
cmake --build --preset windows

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINEPREFIX=$(mktemp -d /tmp/tw-wine.XXXXXX)
export WINEPREFIX
stop_wine() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap stop_wine EXIT
# The server must not hold this script's output open, or callers wait for it.
timeout 300 wineboot --init >/dev/null 2>&1 </dev/null
timeout 120 wineserver -w
wineserver -p >/dev/null 2>&1 </dev/null
# The first program of a session starts Wine's services, which stay and keep the output
# of whoever started them open: start them here, away from ctest's pipes, or ctest's
# listing of a test program's tests waits for its whole timeout.
timeout 120 wine cmd /c exit 0 >/dev/null 2>&1 </dev/null

timeout 1800 ctest --preset windows
echo "Windows stage: $(( $(date +%s) - started )) s"
