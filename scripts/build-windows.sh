#!/usr/bin/env bash
# Cross-builds pocwriter for 64-bit Windows on Debian with mingw-w64 and makes
# its NSIS installer. The last line of output is the installer's path.
#
#   scripts/build-windows.sh [build dir, default build-win] [cmake options]
#
# Qt (with Qt SQL and its SQLite and PostgreSQL drivers), ICU, libpq with OpenSSL
# and GoogleTest for Windows come from ../shared/windows/pocwriter-windows-deps-2.tar.zst
# (POCWRITER_WINDOWS_DEPS names another copy), checked against the checksum kept
# in packaging/windows/deps.sha256 and unpacked to /opt/pw, the prefix its CMake
# files name. Without the archive packaging/windows/build-deps.sh builds the same
# from Debian's source packages (about an hour on two cores; deb-src must be enabled).
# minizip and libxlsxwriter (for .xlsx plans and lists) are built here from Debian's
# source packages into /opt/pw/xlsx-win, once for each of their versions.
# JOBS (default 2) limits the parallel compiles.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${1:-build-win}"
shift || true
jobs="${JOBS:-2}"
prefix=/opt/pw
archive="${POCWRITER_WINDOWS_DEPS:-$root/../shared/windows/pocwriter-windows-deps-2.tar.zst}"
say() { echo "== $* ==" >&2; }
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

scripts/install-deps.sh >&2
scripts/install-deps.sh --windows >&2

# -- Qt, ICU and GoogleTest for Windows ----------------------------------------
want="$(cut -d' ' -f1 packaging/windows/deps.sha256)"
stamp="$prefix/.pocwriter-deps.sha256"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && [ -x "$prefix/qt6-win/bin/qt-cmake" ]; then
  say "Windows dependencies already in $prefix"
elif [ -f "$archive" ]; then
  say "checking and unpacking $archive"
  have="$(sha256sum "$archive" | cut -d' ' -f1)"
  if [ "$have" != "$want" ]; then
    echo "build-windows.sh: $archive has the checksum $have, expected $want (packaging/windows/deps.sha256)" >&2
    exit 1
  fi
  # An older unpacked copy goes first: files it had and this one has not
  # (a library of another version) must not stay behind to be found.
  $SUDO rm -rf "$prefix"
  $SUDO mkdir -p "$prefix"
  $SUDO tar -I zstd -C "$(dirname "$prefix")" -xf "$archive"
  echo "$want" | $SUDO tee "$stamp" >/dev/null
else
  say "no $archive: building Qt, ICU and GoogleTest for Windows (about an hour)"
  $SUDO env JOBS="$jobs" NICE=19 packaging/windows/build-deps.sh "$prefix" >&2
fi

# -- minizip and libxlsxwriter for Windows: plans and lists as .xlsx -----------
# The same versions as the Linux build's libminizip-dev and libxlsxwriter-dev,
# from Debian's source packages, static (no DLLs to ship), on the static zlib
# of libz-mingw-w64-dev. Not part of the archive above: built here once, into
# $xlsx_prefix, and again when one of the versions changes.
xlsx_prefix="$prefix/xlsx-win"
source_version() { dpkg-query -W -f='${source:Version}' "$1"; }
minizip_version="$(source_version libminizip-dev)"
xlsxwriter_version="$(source_version libxlsxwriter-dev)"
zlib_version="$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
xlsx_want="minizip $minizip_version, libxlsxwriter $xlsxwriter_version, zlib $zlib_version"
xlsx_stamp="$xlsx_prefix/.versions"
if [ -f "$xlsx_stamp" ] && [ "$(cat "$xlsx_stamp")" = "$xlsx_want" ]; then
  say "minizip and libxlsxwriter for Windows already in $xlsx_prefix"
else
  say "building $xlsx_want for Windows into $xlsx_prefix"
  # apt-get source needs Debian's source lists; a deb-src entry signed by
  # Debian's keyring is added when they are not there.
  if ! apt-cache showsrc minizip 2>/dev/null | grep -qxF "Version: $minizip_version" ||
     ! apt-cache showsrc libxlsxwriter 2>/dev/null | grep -qxF "Version: $xlsxwriter_version"; then
    $SUDO tee /etc/apt/sources.list.d/pocwriter-deb-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    $SUDO apt-get update -q >&2
  fi
  xlsx_work="$(mktemp -d "${TMPDIR:-/tmp}/pocwriter-xlsx.XXXXXX")"
  trap 'rm -rf "$xlsx_work"' EXIT
  (
    cd "$xlsx_work"
    apt-get source --download-only "minizip=$minizip_version" "libxlsxwriter=$xlsxwriter_version"
    dpkg-source -x minizip_*.dsc minizip-src
    dpkg-source -x libxlsxwriter_*.dsc libxlsxwriter-src
    stage="$xlsx_work/xlsx-win"
    mkdir -p "$stage/include/minizip" "$stage/lib" build-minizip
    # minizip's sources as Debian's libminizip1 compiles them (its Makefile.am),
    # with the Win32 file functions; no autotools needed for five files.
    for f in ioapi unzip zip mztools iowin32; do
      x86_64-w64-mingw32-gcc-posix -O2 -c "minizip-src/$f.c" -o "build-minizip/$f.o"
    done
    x86_64-w64-mingw32-ar rcs "$stage/lib/libminizip.a" build-minizip/*.o
    cp minizip-src/{crypt,ioapi,mztools,unzip,zip,iowin32}.h "$stage/include/minizip/"
    # libxlsxwriter zips with that minizip (as Debian's, USE_SYSTEM_MINIZIP), so a
    # program linking both has one copy of it; MD5 (of embedded images) from its own copy.
    # Its FindMINIZIP reads the zlib version from zlib.h beside minizip/: a folder
    # of the build has both, so the prefix keeps no second copy of zlib's headers.
    mkdir -p minizip-include
    ln -s "$stage/include/minizip" minizip-include/minizip
    ln -s /usr/x86_64-w64-mingw32/include/zlib.h /usr/x86_64-w64-mingw32/include/zconf.h minizip-include/
    cmake -S libxlsxwriter-src -B build-xlsxwriter -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$stage" \
      -DMINIZIP_INCLUDE_DIR="$xlsx_work/minizip-include" -DMINIZIP_LIBRARY="$stage/lib/libminizip.a" \
      -DBUILD_SHARED_LIBS=OFF -DUSE_SYSTEM_MINIZIP=ON -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
    cmake --build build-xlsxwriter -j"$jobs"
    cmake --install build-xlsxwriter
    echo "$xlsx_want" > "$stage/.versions"
  ) >&2
  $SUDO rm -rf "$xlsx_prefix"
  $SUDO cp -r "$xlsx_work/xlsx-win" "$xlsx_prefix"
  rm -rf "$xlsx_work"
  trap - EXIT
fi

# -- the programs and the tests -------------------------------------------------
say "building for Windows in $build"
"$prefix/qt6-win/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix/gtest-win;$prefix/icu-win;$xlsx_prefix" \
  -DCMAKE_FIND_ROOT_PATH="$prefix/gtest-win;$prefix/icu-win;$xlsx_prefix" -DICU_ROOT="$prefix/icu-win" \
  -DPOCWRITER_BENCH=OFF "$@" >&2
cmake --build "$build" -j"$jobs" >&2
build="$(cd "$build" && pwd)"

# -- the installed layout -------------------------------------------------------
version="$(sed -n 's/^#define POCWRITER_VERSION "\(.*\)"$/\1/p' "$build/generated/pocwriter_version.h")"
stage="$build/stage"
say "laying out pocwriter $version in $stage"
rm -rf "$stage"
mkdir -p "$stage/plugins/platforms" "$stage/plugins/styles" "$stage/plugins/sqldrivers" "$stage/translations"
cp "$build/src/app/pocwriter.exe" "$build/src/cli/pocwriter-cli.exe" "$stage/"
cp "$prefix/qt6-win/plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
cp "$prefix/qt6-win/plugins/styles/qwindowsvistastyle.dll" "$stage/plugins/styles/"
# The record: SQLite (linked into its driver) and PostgreSQL through libpq,
# which loads OpenSSL's two DLLs for a shop's encrypted connection.
cp "$prefix/qt6-win/plugins/sqldrivers/qsqlite.dll" "$prefix/qt6-win/plugins/sqldrivers/qsqlpsql.dll" \
  "$stage/plugins/sqldrivers/"
cp packaging/windows/qt.conf resources/icons/pocwriter.ico "$stage/"
# Qt's own texts (buttons of message boxes, context menus) in Chinese. The .qm
# files do not depend on the platform: Debian's are the same Qt version's.
qm=/usr/share/qt6/translations/qtbase_zh_CN.qm
[ -f "$prefix/qt6-win/translations/qtbase_zh_CN.qm" ] && qm="$prefix/qt6-win/translations/qtbase_zh_CN.qm"
cp "$qm" "$stage/translations/"

# The DLLs the programs and plugins load, found by following their imports;
# what is in none of these folders is Windows' own.
gcc_runtime="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
dll_dirs=("$prefix/qt6-win/bin" "$prefix/icu-win/bin" "$prefix/pq-win/bin" "$gcc_runtime"
          /usr/x86_64-w64-mingw32/lib)
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
queue=("$stage"/*.exe "$stage"/plugins/*/*.dll)
while [ "${#queue[@]}" -gt 0 ]; do
  file="${queue[0]}"
  queue=("${queue[@]:1}")
  for dll in $(imports "$file"); do
    # Import names keep the case their linker gave them (qsqlpsql.dll imports
    # "LIBPQ.dll"); Windows finds a DLL whatever its case, so this check does too.
    [ -n "$(find "$stage" -maxdepth 1 -iname "$dll" -print -quit)" ] && continue
    for dir in "${dll_dirs[@]}"; do
      found="$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null)"
      if [ -n "$found" ]; then
        cp "$found" "$stage/"
        queue+=("$stage/$(basename "$found")")
        break
      fi
    done
  done
done
for needed in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Sql.dll libpq.dll libssl-3-x64.dll libcrypto-3-x64.dll \
    libstdc++-6.dll; do
  [ -f "$stage/$needed" ] || { echo "build-windows.sh: $needed was not found" >&2; exit 1; }
done
ls "$stage"/icu*.dll >/dev/null
# Debug symbols are of no use on a dealer's PC: libstdc++ alone shrinks from 23 MB to 2.
find "$stage" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded

# -- the installer ---------------------------------------------------------------
say "making the installer"
(cd "$stage" && find . -type f | sed 's|^\./||' | sort) > "$build/stage.files"
{
  while read -r f; do
    dir="$(dirname "$f")"
    if [ "$dir" = . ]; then echo "SetOutPath \"\$INSTDIR\""; else echo "SetOutPath \"\$INSTDIR\\${dir//\//\\}\""; fi
    echo "File \"$stage/$f\""
  done < "$build/stage.files"
} > "$build/install-files.nsh"
{
  while read -r f; do echo "Delete \"\$INSTDIR\\${f//\//\\}\""; done < "$build/stage.files"
  (cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) |
    while read -r d; do echo "RMDir \"\$INSTDIR\\${d//\//\\}\""; done
} > "$build/uninstall-files.nsh"
installer="$build/pocwriter-setup-$version.exe"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
  -DFILES="$build/install-files.nsh" -DUNFILES="$build/uninstall-files.nsh" \
  -DOUTFILE="$installer" packaging/windows/pocwriter.nsi >&2
echo "$installer"
