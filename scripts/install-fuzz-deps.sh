#!/usr/bin/env bash
# Installs what the fuzz targets need beyond scripts/install-deps.sh: clang 14 and its
# runtime libraries, which hold libFuzzer (-fsanitize=fuzzer) and the sanitizers.
set -euo pipefail
. "$(dirname "$0")/install-missing.sh"
install_missing --no-install-recommends clang-14 libclang-rt-14-dev
