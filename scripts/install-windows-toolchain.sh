#!/usr/bin/env bash
# Installs what the Windows cross build and its tests under Wine need on Debian 12:
# MinGW-w64 (GCC with POSIX threads), Wine, msitools' wixl and osslsigncode, GoogleTest's sources to build for Windows,
# the host's Qt tools and an X server for the window tests, and fetches libvips for
# Windows (scripts/unpack-qt-mingw.sh unpacks the Qt for MinGW-w64). Safe to run again:
# it installs only what is missing.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  wine googletest libcli11-dev
  qt6-base-dev-tools xvfb xauth x11-utils fonts-dejavu-core
  # Wine's metric equivalents of the Windows fonts (Tahoma), which the window tests measure with
  fonts-wine
  # the MSI (wixl), signing (osslsigncode, a throwaway certificate from openssl) and the
  # portable zip (unzip reads it back in the installer's test)
  wixl osslsigncode openssl zip unzip
)

. "$(dirname "$0")/install-missing.sh"
# Wine's recommended packages (fonts, sound, 32-bit parts) are not needed headless.
install_missing --no-install-recommends "${packages[@]}"
# libvips for Windows (for prismo), from the npm registry, pinned and checked.
"$(dirname "$0")/fetch-windows-libvips.sh"
