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

# -- the programs and the tests -------------------------------------------------
say "building for Windows in $build"
"$prefix/qt6-win/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix/gtest-win;$prefix/icu-win" \
  -DCMAKE_FIND_ROOT_PATH="$prefix/gtest-win;$prefix/icu-win" -DICU_ROOT="$prefix/icu-win" \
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
