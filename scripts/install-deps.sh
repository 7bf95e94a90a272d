#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and the demo need, and what the
# programs use at run time. With --bench also what the benchmarks need (bench/).
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config libcli11-dev
  # scripts/check-format.sh
  clang-format
  qt6-base-dev qt6-image-formats-plugins
  libvips-dev libvips-tools libjpeg-dev liblcms2-dev
  libgtest-dev libgmock-dev
  xvfb xauth fonts-dejavu-core
  # at run time: opening documents, addresses, help pages and pictures
  xdg-utils
  # scripts/check-package.sh checks the Debian package with lintian and file, and starts
  # its menu entries on an X display, typing into their dialogs
  lintian file x11-utils python3 libxtst6
)
if [ "${1:-}" = "--bench" ]; then
  # libjpeg-turbo's decoder is the baseline of prismo's JPEG path; bench/compare_tools.sh
  # times ImageMagick beside prismo and vipsthumbnail
  packages+=(libbenchmark-dev libjpeg-dev imagemagick bc time)
  # bench/delayfs: a FUSE folder that answers like a network share, for quillon_import_bench
  packages+=(libfuse3-dev fuse3)
fi

. "$(dirname "$0")/install-missing.sh"
# With their recommended packages: the builds and tests were made on exactly that set.
install_missing "${packages[@]}"
