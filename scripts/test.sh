#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, checks that every C and C++ file is
# formatted, builds the dev preset (debug with AddressSanitizer and
# UndefinedBehaviorSanitizer), runs every test and checks the Debian package, runs each
# fuzz target briefly, then builds the suite for Windows and runs its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
cmake --preset dev
cmake --build --preset dev
ctest --preset dev
scripts/check-package.sh
# The fuzz targets, briefly (scripts/fuzz.sh alone runs them for longer).
scripts/install-fuzz-deps.sh
fuzz_out="$(mktemp -d)"
scripts/fuzz.sh --time 12 --out "$fuzz_out"
rm -rf "$fuzz_out"
scripts/test-windows.sh
