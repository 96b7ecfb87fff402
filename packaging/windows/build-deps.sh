#!/usr/bin/env bash
# The project's copy of the recipe behind ../shared/windows/pocwriter-windows-deps-2.tar.zst;
# scripts/build-windows.sh runs it (into /opt/pw, the prefix the CMake files name) when
# the archive is not there.
# Cross-builds, on Debian 12 and from Debian packages only, what a C++17/Qt 6 Widgets
# program needs to be built for Windows x86_64 with mingw-w64 (POSIX threads):
#   - Qt 6.4.2 qtbase (Core, Gui, Widgets, Test; "windows" + "minimal" platform plugins,
#     Windows styles, gif/ico) from Debian's qt6-base source package, using the host
#     Qt 6.4.2 tools (moc, rcc, uic, ...) from qt6-base-dev-tools;
#   - qtserialport from Debian's qt6-serialport source package, IF it can be fetched
#     (its source tarballs were not served by the package registry when this was written);
#   - Qt SQL with its SQLite and PostgreSQL drivers: SQLite 3.40 (static) from Debian's
#     sqlite3 source package, libpq 15 (libpq.dll) with OpenSSL 3.0 (libssl-3-x64.dll,
#     libcrypto-3-x64.dll) from postgresql-15's and openssl's;
#   - GoogleTest/GoogleMock (static) from /usr/src/googletest (libgtest-dev);
#   - ICU 72.1 (icuuc/icuin + a data DLL cut down to the cp936 converter) from Debian's
#     icu source package (needs a native ICU build for its data tools).
# Not in the archive: minizip and libxlsxwriter (.xlsx plans and lists), static, which
# scripts/build-windows.sh builds by itself into /opt/pw/xlsx-win from Debian's minizip and
# libxlsxwriter source packages (the versions of the Linux build's -dev packages) on the
# static zlib of libz-mingw-w64-dev, and adds to CMAKE_PREFIX_PATH and CMAKE_FIND_ROOT_PATH.
#
#   build-qt-mingw.sh [WORKDIR]      (default: "${TMPDIR:-/tmp}/qt-mingw")
#
# Results: $WORKDIR/qt6-win (Qt prefix; its bin/qt-cmake configures projects for Windows),
#          $WORKDIR/gtest-win, $WORKDIR/icu-win, $WORKDIR/sqlite-win, $WORKDIR/ssl-win, $WORKDIR/pq-win,
#          $WORKDIR/mingw-toolchain.cmake.
# A project is then configured with:
#   $WORKDIR/qt6-win/bin/qt-cmake -S . -B build-win -G Ninja \
#       -DCMAKE_PREFIX_PATH="$WORKDIR/gtest-win;$WORKDIR/icu-win" \
#       -DCMAKE_FIND_ROOT_PATH="$WORKDIR/gtest-win;$WORKDIR/icu-win" -DICU_ROOT=$WORKDIR/icu-win
# Note: qt6-win/lib/cmake/Qt6/qt.toolchain.cmake names $WORKDIR/mingw-toolchain.cmake by its
# absolute path; if the prefix is moved, keep that file or pass -DQT_CHAINLOAD_TOOLCHAIN_FILE.
#
# Environment: JOBS (default nproc), NICE (default 0; 19 on a shared machine),
#   WITH_ICU (default 1), ICU_KEEP (ICU data items kept), STOP_AFTER_QT_CONFIGURE=1 (quick check).
# Measured on 2 shared cores (nice 19): qtbase configure 1.2 min + build 53 min + install 1 s;
# googletest 2.4 min (-j1); ICU native 7 min + mingw 6 min. Installed Qt: 74 MB, 12 MB as tar.zst.
set -euo pipefail
WORK="${1:-${TMPDIR:-/tmp}/qt-mingw}"
JOBS="${JOBS:-$(nproc)}"
NICE="${NICE:-0}"
WITH_ICU="${WITH_ICU:-1}"
ICU_KEEP="${ICU_KEEP:-cnvalias.icu windows-936-2000.cnv ibm-1386_P100-2001.cnv}"
run() { nice -n "$NICE" "$@"; }
stamp() { echo "[$(date +%T)] $*"; }
mkdir -p "$WORK"
cd "$WORK"

# ---------------------------------------------------------------------------------------
# 1. Tools. deb-src must be enabled (Types: deb deb-src) for 'apt-get source'. The host Qt
#    must have exactly the version of the qtbase source (6.4.2+dfsg-10 on Debian 12).
stamp "installing packages"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends \
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 cmake ninja-build perl python3 \
  dpkg-dev make qt6-base-dev qt6-base-dev-tools libgtest-dev tcl bison flex
# To run the results: wine64 xvfb xauth; to make an installer: nsis (use "Target amd64-unicode").

# ---------------------------------------------------------------------------------------
# 2. Sources from Debian (the Debian patches are applied by dpkg-source).
stamp "fetching Debian source packages"
if [ ! -d qtbase-src ]; then
  run apt-get source --download-only qt6-base
  run dpkg-source -x qt6-base_*.dsc qtbase-src
  # Qt 6.4.2 bug: the windows platform plugin uses QWindowsDirectWriteFontDatabase whenever
  # the directwrite3 feature is on, but QtGui only compiles it together with direct2d,
  # which is switched off below -> "undefined reference to QWindowsDirectWriteFontDatabase".
  sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
    qtbase-src/src/plugins/platforms/windows/qwindowsintegration.cpp
  grep -q 'QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)' \
    qtbase-src/src/plugins/platforms/windows/qwindowsintegration.cpp
fi
have_serialport=0
if [ -d qtserialport-src ]; then
  have_serialport=1
elif run apt-get source --download-only qt6-serialport &&
     run dpkg-source -x qt6-serialport_*.dsc qtserialport-src; then
  have_serialport=1
else
  echo "WARNING: the qt6-serialport source package could not be fetched; no QtSerialPort" >&2
fi

# ---------------------------------------------------------------------------------------
# 3. CMake toolchain file for mingw-w64, POSIX threads variant (std::thread etc. work;
#    the programs then need libwinpthread-1.dll besides libstdc++-6.dll, libgcc_s_seh-1.dll).
cat > mingw-toolchain.cmake <<'TC'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER   x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER  x86_64-w64-mingw32-windres)
set(CMAKE_AR     /usr/bin/x86_64-w64-mingw32-gcc-ar-posix     CACHE FILEPATH "ar")
set(CMAKE_RANLIB /usr/bin/x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "ranlib")
# Headers, libraries and packages only from the mingw sysroot and from what the caller adds
# to CMAKE_FIND_ROOT_PATH / CMAKE_PREFIX_PATH; programs (moc, rcc, ...) from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TC

# ---------------------------------------------------------------------------------------
# 3a. SQLite for Qt SQL's QSQLITE driver (Debian's qtbase source has no bundled copy):
#     the amalgamation made from Debian's sqlite3 source (needs tclsh), compiled static.
if [ ! -f sqlite-win/lib/libsqlite3.a ]; then
  stamp "building SQLite"
  if [ ! -d sqlite-src ]; then
    run apt-get source --download-only sqlite3
    run dpkg-source -x sqlite3_*.dsc sqlite-src
  fi
  mkdir -p build-sqlite-amalg sqlite-win/include sqlite-win/lib
  (cd build-sqlite-amalg && run ../sqlite-src/configure --disable-tcl >/dev/null && run make sqlite3.c)
  cp build-sqlite-amalg/sqlite3.h build-sqlite-amalg/sqlite3ext.h sqlite-win/include/
  # COLUMN_METADATA: Qt's QSQLITE driver calls sqlite3_column_table_name16.
  run x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS5 \
    -DSQLITE_ENABLE_RTREE -DSQLITE_ENABLE_JSON1 -DSQLITE_OMIT_LOAD_EXTENSION \
    -c build-sqlite-amalg/sqlite3.c -o build-sqlite-amalg/sqlite3.o
  x86_64-w64-mingw32-ar rcs sqlite-win/lib/libsqlite3.a build-sqlite-amalg/sqlite3.o
fi

# ---------------------------------------------------------------------------------------
# 3b. OpenSSL 3.0 for libpq's SSL (a shop's stations reach its PostgreSQL server over the
#     network), from Debian's openssl source (the oldest version the registry still serves).
if [ ! -f ssl-win/bin/libssl-3-x64.dll ]; then
  stamp "building OpenSSL"
  if [ ! -d openssl-src ]; then
    run apt-get source --download-only openssl ||
      run apt-get source --download-only "openssl=$(apt-cache showsrc openssl | awk '/^Version:/{print $2}' | sort -V | head -n1)"
    run dpkg-source -x "$(ls openssl_*.dsc | sort -V | head -n1)" openssl-src
  fi
  (cd openssl-src && run ./Configure mingw64 shared no-tests --cross-compile-prefix=x86_64-w64-mingw32- \
      --prefix="$WORK/ssl-win" --libdir=lib CC=gcc-posix >/dev/null &&
   run make -j"$JOBS" >/dev/null && run make install_sw >/dev/null)
fi

# ---------------------------------------------------------------------------------------
# 3c. libpq for Qt SQL's QPSQL driver, from Debian's postgresql-15 source (the security
#     suite's newest source may 404; the bookworm version is taken then), with OpenSSL;
#     no zlib, readline or ICU: only the client library and its headers are built.
if [ ! -f pq-win/bin/libpq.dll ] || [ ! -f pq-win/.with-ssl ]; then
  stamp "building libpq"
  if [ ! -d pg-src ]; then
    run apt-get source --download-only postgresql-15 ||
      run apt-get source --download-only "postgresql-15=$(apt-cache showsrc postgresql-15 | awk '/^Version:/{print $2}' | sort -V | head -n1)"
    run dpkg-source -x "$(ls postgresql-15_*.dsc | sort -V | tail -n1)" pg-src
  fi
  (cd pg-src && { make distclean >/dev/null 2>&1 || true; } &&
   run ./configure --host=x86_64-w64-mingw32 \
      CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar RANLIB=x86_64-w64-mingw32-ranlib \
      CPPFLAGS="-I$WORK/ssl-win/include" LDFLAGS="-L$WORK/ssl-win/lib" \
      --with-ssl=openssl --without-readline --without-zlib --without-icu --without-lz4 \
      --without-zstd --without-ldap --without-gssapi >/dev/null &&
   run make -C src/interfaces/libpq -j"$JOBS" >/dev/null)
  mkdir -p pq-win/bin pq-win/lib pq-win/include
  cp pg-src/src/interfaces/libpq/libpq.dll pq-win/bin/
  cp pg-src/src/interfaces/libpq/libpqdll.a pq-win/lib/libpq.dll.a 2>/dev/null ||
    cp pg-src/src/interfaces/libpq/libpq.a pq-win/lib/libpq.dll.a
  # Qt's QPSQL driver also includes pg_config.h (for the server version it was built against).
  cp pg-src/src/interfaces/libpq/libpq-fe.h pg-src/src/include/postgres_ext.h \
     pg-src/src/include/pg_config_ext.h pg-src/src/include/pg_config.h \
     pg-src/src/include/pg_config_manual.h pq-win/include/
  cp ssl-win/bin/libssl-3-x64.dll ssl-win/bin/libcrypto-3-x64.dll pq-win/bin/
  touch pq-win/.with-ssl
fi

# ---------------------------------------------------------------------------------------
# 4. qtbase. Why each feature switch:
#  - Debian's +dfsg tarball has no src/3rdparty/wintab (tablet headers) -> tabletevent OFF;
#    no src/3rdparty/sqlite -> Qt SQL uses the SQLite of step 3a (system_sqlite), and the
#    libpq of step 3c for QPSQL; the other SQL drivers are off.
#  - Debian's cross.patch turns androiddeployqt on when cross-compiling -> OFF.
#  - Debian's force_shared_libzstd.patch; there is no zstd for mingw -> zstd OFF.
#  - No ICU inside Qt (QStringDecoder then knows UTF-8/16/32, Latin-1 and System only).
#  - No OpenGL/Vulkan: Widgets paint with the raster engine. No DBus, network, XML,
#    concurrent, printsupport, freetype (so no "offscreen" plugin), jpeg, direct2d.
if [ ! -f qt6-win/lib/cmake/Qt6/Qt6Config.cmake ]; then
  stamp "configuring qtbase"
  run cmake -S qtbase-src -B build-qtbase -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$WORK/mingw-toolchain.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$WORK/qt6-win" -DCMAKE_BUILD_TYPE=Release \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF \
    -DFEATURE_sql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON -DFEATURE_sql_psql=ON \
    -DFEATURE_sql_odbc=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF \
    -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF \
    -DSQLite3_INCLUDE_DIR="$WORK/sqlite-win/include" -DSQLite3_LIBRARY="$WORK/sqlite-win/lib/libsqlite3.a" \
    -DPostgreSQL_INCLUDE_DIR="$WORK/pq-win/include" -DPostgreSQL_LIBRARY="$WORK/pq-win/lib/libpq.dll.a" \
    -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON \
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_pkg_config=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_freetype=OFF \
    -DFEATURE_jpeg=OFF -DFEATURE_androiddeployqt=OFF
  if [ "${STOP_AFTER_QT_CONFIGURE:-0}" = 1 ]; then stamp "configured; stopping as asked"; exit 0; fi
  stamp "building qtbase (about 900 compile steps)"
  run cmake --build build-qtbase --parallel "$JOBS"
  run cmake --install build-qtbase
fi

# ---------------------------------------------------------------------------------------
# 5. qtserialport against it. UNTESTED: its source could not be fetched where this was
#    written. qt-configure-module of the new prefix passes the Qt toolchain and host path.
if [ "$have_serialport" = 1 ] && [ ! -f qt6-win/bin/Qt6SerialPort.dll ]; then
  stamp "building qtserialport"
  mkdir -p build-qtserialport
  (cd build-qtserialport && run "$WORK/qt6-win/bin/qt-configure-module" "$WORK/qtserialport-src")
  run cmake --build build-qtserialport --parallel "$JOBS"
  run cmake --install build-qtserialport
fi

# ---------------------------------------------------------------------------------------
# 6. GoogleTest + GoogleMock, static, from Debian's /usr/src/googletest.
if [ ! -f gtest-win/lib/libgtest.a ]; then
  stamp "building googletest"
  run cmake -S /usr/src/googletest -B build-gtest -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$WORK/mingw-toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$WORK/gtest-win" -DBUILD_GMOCK=ON
  run cmake --build build-gtest --parallel "$JOBS"
  run cmake --install build-gtest
fi

# ---------------------------------------------------------------------------------------
# 7. ICU 72.1 for mingw. Cross-building ICU needs a native ICU build tree of the same
#    version (its data tools). The data DLL is cut down to ICU_KEEP (the project only opens
#    the "windows-936-2000" converter, which builds on ibm-1386_P100-2001): 31 MB -> 0.3 MB.
if [ "$WITH_ICU" = 1 ] && [ ! -f icu-win/bin/icuuc72.dll ]; then
  stamp "building ICU (native tools, then mingw)"
  if [ ! -d icu-src ]; then
    run apt-get source --download-only icu
    run dpkg-source -x icu_*.dsc icu-src
  fi
  icu_opts=(--disable-tests --disable-samples --disable-extras --disable-layoutex --disable-icuio)
  mkdir -p build-icu-native build-icu-mingw
  (cd build-icu-native && run ../icu-src/source/configure "${icu_opts[@]}" && run make -j"$JOBS")
  dat=icu-src/source/data/in/icudt72l.dat
  [ -f "$dat.full" ] || cp "$dat" "$dat.full"
  mkdir -p icu-data-cut/full icu-data-cut/small
  cp "$dat.full" icu-data-cut/full/icudt72l.dat
  export LD_LIBRARY_PATH="$WORK/build-icu-native/lib"
  build-icu-native/bin/icupkg -l icu-data-cut/full/icudt72l.dat > icu-data-cut/items.txt
  grep -vxF -f <(tr ' ' '\n' <<<"$ICU_KEEP") icu-data-cut/items.txt > icu-data-cut/remove.txt
  build-icu-native/bin/icupkg -r icu-data-cut/remove.txt icu-data-cut/full/icudt72l.dat \
    icu-data-cut/small/icudt72l.dat
  unset LD_LIBRARY_PATH
  cp icu-data-cut/small/icudt72l.dat "$dat"
  (cd build-icu-mingw && run ../icu-src/source/configure "${icu_opts[@]}" --disable-tools \
     --host=x86_64-w64-mingw32 --with-cross-build="$WORK/build-icu-native" \
     --prefix="$WORK/icu-win" \
     CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
     AR=x86_64-w64-mingw32-ar RANLIB=x86_64-w64-mingw32-ranlib &&
   run make -j"$JOBS" && run make install)
fi

stamp "done: Qt $(du -sh qt6-win | cut -f1) in $WORK/qt6-win; QtSerialPort: $([ -f qt6-win/bin/Qt6SerialPort.dll ] && echo yes || echo NO)"
