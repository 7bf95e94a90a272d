#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds the dev preset (debug with
# AddressSanitizer and UndefinedBehaviorSanitizer), runs every test and checks the Debian
# package, then builds the suite for Windows and runs its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev
ctest --preset dev
scripts/check-package.sh
scripts/test-windows.sh
