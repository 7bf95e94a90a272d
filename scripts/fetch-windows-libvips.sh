#!/usr/bin/env bash
# Fetches libvips' Windows build (the DLL and its headers) for prismo's Windows build:
# two npm packages at pinned, matching versions, each checked against its pinned sha512
# and unpacked without running any install script into a cache folder outside the
# source tree (TW_LIBVIPS_WIN32_CACHE, by default ~/.cache/tallywick-suite). The
# windows preset looks for it there. Safe to run again: what is there is kept.
set -euo pipefail

version=1.3.3
cache=${TW_LIBVIPS_WIN32_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tallywick-suite}/sharp-libvips-$version
# name and its tarball's sha512, as the registry's integrity field gives it
packages=(
  "@img/sharp-libvips-win32-x64 sha512-+fifUVFjUSDG0J9GU4oGHVy2XkzPQr4ho0IyWGqn9UVwi087zMjiq8vknVjg09cybjgrVWsFsajUJCe4Wmf0hA=="
  "@img/sharp-libvips-dev sha512-syHhSsbBWUnxSew+Cj2455Dwlp4FbaT+POspRb8KEfqRitbfzDU+Dc08tKDXjhqQNGriQeOq0MNifFydHj8XCA=="
)

command -v npm >/dev/null || { echo "npm is needed to fetch libvips for Windows" >&2; exit 1; }
mkdir -p "$cache"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for entry in "${packages[@]}"; do
  read -r name integrity <<<"$entry"
  folder=$cache/${name#@img/}
  [ -f "$folder/package.json" ] && continue
  tarball=$(cd "$work" && npm pack --silent --ignore-scripts "$name@$version")
  actual=$(node -e 'const c = require("crypto"), fs = require("fs");
    console.log("sha512-" + c.createHash("sha512").update(fs.readFileSync(process.argv[1])).digest("base64"))' \
    "$work/$tarball")
  if [ "$actual" != "$integrity" ]; then
    echo "$name@$version: the download's checksum $actual is not the pinned $integrity" >&2
    exit 1
  fi
  mkdir -p "$work/unpacked"
  tar xzf "$work/$tarball" -C "$work/unpacked"
  rm -rf "$folder"
  mv "$work/unpacked/package" "$folder"
done
echo "libvips for Windows in $cache"
