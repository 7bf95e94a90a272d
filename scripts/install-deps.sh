#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and the demo need.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config libcli11-dev
  qt6-base-dev qt6-image-formats-plugins
  libvips-dev libvips-tools
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  bc time
  # benchmarks (bench/): libjpeg-turbo's decoder as the baseline of prismo's JPEG path
  libjpeg-dev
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
# With their recommended packages: the builds and tests were made on exactly that set.
$sudo apt-get install -y -qq "${missing[@]}"
