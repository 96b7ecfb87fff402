#!/bin/sh
# Renders pocwriter.svg into the hicolor PNGs that desktops and software
# centres pick from, the main window's own 32x32 icon and the Windows icon of
# pocwriter.exe and its Start-menu entry (pocwriter.ico). The PNGs are
# committed; run this (rsvg-convert from librsvg2-bin) only after changing the
# picture.
set -e
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" pocwriter.svg -o "hicolor/${size}x${size}/apps/pocwriter.png"
done
cp hicolor/32x32/apps/pocwriter.png pocwriter.png
python3 png_to_ico.py pocwriter.ico hicolor/16x16/apps/pocwriter.png hicolor/24x24/apps/pocwriter.png \
  hicolor/32x32/apps/pocwriter.png hicolor/48x48/apps/pocwriter.png hicolor/256x256/apps/pocwriter.png
