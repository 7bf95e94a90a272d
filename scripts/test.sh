#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds the dev preset (debug with
# AddressSanitizer and UndefinedBehaviorSanitizer), runs every test, then each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev
ctest --preset dev
scripts/check-package.sh
# The fuzz targets, briefly (scripts/fuzz.sh alone runs them for longer).
scripts/install-fuzz-deps.sh
fuzz_out="$(mktemp -d)"
scripts/fuzz.sh --time 15 --out "$fuzz_out"
rm -rf "$fuzz_out"
# The Windows build and its tests under Wine run by hand for now (scripts/test-windows.sh):
# under ctest, listing the tests of a program started through Wine can wait for its full
# timeout, which a CI run must not depend on until that is mended.
