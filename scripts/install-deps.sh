#!/usr/bin/env bash
# Installs what pocwriter needs to build, run and test on Debian 12; with
# --package also what scripts/package.sh and scripts/check-package.sh need;
# with --windows what scripts/build-windows.sh and scripts/test-windows.sh need
# (the mingw-w64 cross compiler and its zlib, Wine, NSIS, xdotool; Qt's Chinese translations,
# which are the same files on Windows).
# Does nothing (and asks apt nothing) when all of it is installed already.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n libgl-dev
  libicu-dev libgtest-dev libgmock-dev libxlsxwriter-dev libminizip-dev
  libqt6sql6-sqlite libqt6sql6-psql postgresql openssl libsodium-dev
  fonts-wqy-microhei xvfb xauth
  valgrind
)
case "${1:-}" in
  --package)
    packages+=(debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream librsvg2-bin) ;;
  --windows)
    packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev dpkg-dev ninja-build zstd nsis
               wine64 wine xdotool python3 qt6-base-dev-tools) ;;
esac

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" != "installed" ]; then
    missing+=("$p")
  fi
done
[ "${#missing[@]}" -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
