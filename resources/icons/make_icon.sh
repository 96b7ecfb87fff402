#!/bin/sh
# Draws the main window's 32x32 icon (a handheld radio on the window's green)
# with ImageMagick. The PNG beside this script is the committed result; run this
# again only to change the picture.
set -e
cd "$(dirname "$0")"
convert -size 32x32 xc:none \
  -fill '#5BF63C' -stroke '#2E7D1E' -strokewidth 1 -draw 'roundrectangle 0,0 31,31 6,6' \
  -stroke none -fill '#202020' -draw 'rectangle 20,2 22,10' \
  -fill '#303030' -draw 'roundrectangle 9,9 23,29 3,3' \
  -fill '#9BD8FF' -draw 'rectangle 11,12 21,17' \
  -fill '#C0C0C0' -draw 'rectangle 11,20 13,21' -draw 'rectangle 15,20 17,21' -draw 'rectangle 19,20 21,21' \
  -draw 'rectangle 11,23 13,24' -draw 'rectangle 15,23 17,24' -draw 'rectangle 19,23 21,24' \
  -fill '#FF3030' -draw 'rectangle 15,26 17,27' \
  -define png:color-type=6 PNG32:pocwriter.png
