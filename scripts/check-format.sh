#!/usr/bin/env bash
# Fails, naming the files, when a C or C++ file of the tree differs from .clang-format.
# `git clang-format` formats a change; `clang-format -i FILE` a whole file.
set -euo pipefail
cd "$(dirname "$0")/.."
report="$(git ls-files -z -- '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run 2>&1)"
if [[ -n "$report" ]]; then
  echo "check-format: these files differ from .clang-format (clang-format -i FILE):" >&2
  grep -oE '^[^:]+\.(c|cpp|h):' <<<"$report" | tr -d ':' | sort -u | sed 's/^/  /' >&2
  exit 1
fi
echo "check-format: every C and C++ file is formatted"
