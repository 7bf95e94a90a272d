#!/usr/bin/env bash
# Installs what the Windows cross build and its tests under Wine need on Debian 12:
# MinGW-w64 (GCC with POSIX threads), Wine, and GoogleTest's sources to build for
# Windows. Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  wine googletest libcli11-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# Wine's recommended packages (fonts, sound, 32-bit parts) are not needed headless.
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
