#!/usr/bin/env bash
# Installs, builds and starts pocwriter. With no USB serial adapter attached it
# starts the simulated radio inside the program (--demo).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
args=("$@")
if ! ls /dev/ttyUSB* /dev/ttyACM* >/dev/null 2>&1; then
  args=(--demo "${args[@]}")
fi
exec ./build/src/app/pocwriter "${args[@]}"
