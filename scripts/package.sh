#!/usr/bin/env bash
# Builds the Debian package of pocwriter from this checkout (the tree as it is,
# build folders left out) into build-package/, or the folder given as $1.
# Build output goes to standard error; standard output gets the .deb's path,
# as its only and last line. Needs the packaging tools: scripts/install-deps.sh --package.
set -euo pipefail
cd "$(dirname "$0")/.."
exec 3>&1 1>&2

out="$(realpath -m "${1:-build-package}")"
version="$(sed -n 's/^project(pocwriter VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)"
packaged="$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)"
if [ "$version" != "$packaged" ]; then
  echo "CMakeLists.txt says version $version, packaging/debian/changelog says $packaged: add a changelog entry" >&2
  exit 1
fi

rm -rf "$out"
src="$out/pocwriter-$version"
mkdir -p "$src"
tar --exclude='./build*' --exclude='./.git' --exclude='./obj-*' -cf - . | tar -C "$src" -xf -
cp -r packaging/debian "$src/debian"

jobs="${JOBS:-$(nproc)}"
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -b -us -uc)

arch="$(dpkg-architecture -qDEB_HOST_ARCH)"
deb="$out/pocwriter_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "no package at $deb" >&2; exit 1; }
echo "$deb" >&3
