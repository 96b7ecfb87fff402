#!/usr/bin/env bash
# Installs, builds and starts pocwriter. With no USB serial adapter attached it
# starts the simulated radio inside the program (--demo). A second start
# installs nothing and builds only what changed (the program alone, not the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target pocwriter -j"$(nproc)"
args=("$@")
if ! ls /dev/ttyUSB* /dev/ttyACM* >/dev/null 2>&1; then
  args=(--demo "${args[@]}")
fi
exec ./build/src/app/pocwriter "${args[@]}"
