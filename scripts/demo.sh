#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds the release preset, makes a
# sample Tallywick data folder under ./demo and runs the suite's programs on it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
bin=$root/build/release

demo=$root/demo
rm -rf "$demo"
mkdir -p "$demo"
echo "Sample folder: $demo"

# Each program's part of the demo follows.
