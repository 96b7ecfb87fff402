#!/usr/bin/env bash
# Checks the package that scripts/package.sh built ($1): lintian, the desktop
# entry and the AppStream metainfo; with --install it then installs the package
# (as root, with its dependencies) and starts the installed programs.
set -euo pipefail
deb="$(realpath "$1")"
install="${2:-}"

echo "== lintian =="
lintian --fail-on error,warning "$deb"

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
echo "== desktop-file-validate =="
desktop-file-validate "$unpacked/usr/share/applications/pocwriter.desktop"
echo "== appstreamcli validate =="
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml

for f in usr/bin/pocwriter usr/bin/pocwriter-cli usr/bin/pocwriter-radio-sim \
         usr/share/man/man1/pocwriter.1.gz usr/share/man/man1/pocwriter-cli.1.gz \
         usr/share/man/man1/pocwriter-radio-sim.1.gz \
         usr/share/applications/pocwriter.desktop usr/share/metainfo/org.pocwriter.pocwriter.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/pocwriter.svg usr/share/icons/hicolor/16x16/apps/pocwriter.png \
         usr/share/icons/hicolor/256x256/apps/pocwriter.png usr/lib/udev/rules.d/70-pocwriter.rules; do
  [ -e "$unpacked/$f" ] || { echo "the package lacks /$f" >&2; exit 1; }
done

[ "$install" = "--install" ] || exit 0
echo "== install and start =="
export DEBIAN_FRONTEND=noninteractive
apt-get install -y "$deb"
pocwriter-cli --version
pocwriter --version
pocwriter-radio-sim --version
pocwriter-cli ports
pocwriter-cli doctor || [ $? -eq 10 ]  # problems found are no failure of the package
# Started if still running when the timeout ends it (124), not crashed.
status=0
QT_QPA_PLATFORM=offscreen timeout 5 pocwriter --demo || status=$?
if [ "$status" -ne 124 ]; then
  echo "pocwriter --demo ended with $status before the timeout" >&2
  exit 1
fi
echo "pocwriter --demo started"
