#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds the dev preset (debug with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev
ctest --preset dev
scripts/check-package.sh
# The Windows build and its tests under Wine run by hand for now (scripts/test-windows.sh):
# under ctest, listing the tests of a program started through Wine can wait for its full
# timeout, which a CI run must not depend on until that is mended.
