#!/bin/sh
# Renders pocwriter.svg into the hicolor PNGs that desktops and software
# centres pick from, and the main window's own 32x32 icon. The PNGs are
# committed; run this (rsvg-convert from librsvg2-bin) only after changing the
# picture.
set -e
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" pocwriter.svg -o "hicolor/${size}x${size}/apps/pocwriter.png"
done
cp hicolor/32x32/apps/pocwriter.png pocwriter.png
