#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  # windows, forms, tests of widgets
  qt6-base-dev qt6-tools-dev libqt6opengl6-dev qt6-multimedia-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-wqy-microhei xvfb xauth
  # Qt's own texts (standard buttons, folder chooser) in Chinese
  qt6-translations-l10n
  # script engine for JSON documents
  duktape-dev
  # HTTP
  libcurl4-openssl-dev libcpp-httplib-dev openssl
  # download engine
  aria2
  # archives
  libarchive-dev libminizip-dev zlib1g-dev 7zip
  # compressed streams decoded by the archiver itself
  liblzma-dev libzstd-dev libbz2-dev
  # compressed test archives (tar.zst)
  zstd
  # disk images without links for the archiver's tests (exFAT, FAT; the FUSE
  # drivers where the kernel has none)
  exfatprogs exfat-fuse dosfstools fusefat
  # crypto
  libssl-dev
  # tests
  googletest libgtest-dev libgmock-dev
  # test archives with hostile entries
  python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
