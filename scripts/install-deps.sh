#!/usr/bin/env bash
# Installs what pocwriter needs to build, run and test on Debian 12.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake pkg-config \
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n libgl-dev \
  libicu-dev libgtest-dev libgmock-dev \
  fonts-wqy-microhei xvfb xauth
