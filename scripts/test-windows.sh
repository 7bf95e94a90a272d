#!/usr/bin/env bash
# Builds the suite for 64-bit Windows with MinGW-w64 (the windows preset) and runs its
# tests under Wine, in a fresh Wine prefix with a wineserver kept running for the whole
# run so that each test program starts in a fraction of a second.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-windows-toolchain.sh

started=$(date +%s)
# Signing Windows files, proved with a throwaway certificate (about 5 s).
scripts/test-signing.sh
windows_options=()
if ! scripts/unpack-qt-mingw.sh; then
  echo "test-windows: WITHOUT the Qt for MinGW-w64 the windows are neither built nor tested in this run" >&2
  windows_options=(-DTW_WITH_QT=OFF)
fi
cmake --preset windows "${windows_options[@]}"
cmake --build --preset windows

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINEPREFIX=$(mktemp -d /tmp/tw-wine.XXXXXX)
export WINEPREFIX
# One X server for the whole stage: Wine needs a display even for Qt's offscreen platform.
xvfb_log=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$xvfb_log.display" >"$xvfb_log" 2>&1 </dev/null &
xvfb_pid=$!
stop_wine() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  kill "$xvfb_pid" 2>/dev/null || true
  rm -f "$xvfb_log" "$xvfb_log.display"
}
trap stop_wine EXIT
for _ in $(seq 50); do [ -s "$xvfb_log.display" ] && break; sleep 0.1; done
DISPLAY=":$(cat "$xvfb_log.display")"
export DISPLAY
# The server must not hold this script's output open, or callers wait for it.
timeout 300 wineboot --init >/dev/null 2>&1 </dev/null
timeout 120 wineserver -w
wineserver -p >/dev/null 2>&1 </dev/null
# The first program of a session starts Wine's services, which stay and keep the output
# of whoever started them open: start them here, away from ctest's pipes, or ctest's
# listing of a test program's tests waits for its whole timeout.
timeout 120 wine cmd /c exit 0 >/dev/null 2>&1 </dev/null
# COM's service and the desktop's process start with the first program that uses COM
# (the recycle bin, Qt's file dialogs) or makes a window (Qt's event loop), and would
# inherit that test's output, so ctest would wait for them to its timeout: started here,
# they hold nothing of the tests.
timeout 60 wine net start RpcSs >/dev/null 2>&1 </dev/null
wine explorer.exe /desktop >/dev/null 2>&1 </dev/null &

timeout 1800 ctest --preset windows
# The installer and the portable zip, installed, upgraded and removed in a prefix of their
# own (about 3 minutes).
wineserver -k 2>/dev/null || true
scripts/test-msi.sh build/windows
echo "Windows stage: $(( $(date +%s) - started )) s"
