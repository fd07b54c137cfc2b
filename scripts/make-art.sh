#!/bin/sh
# Makes the program's pictures from their drawings: the icon in four sizes,
# the hand pointer HAND-M.CUR and the splash picture. The results are
# committed; run this again after changing a drawing.
# Needs rsvg-convert (librsvg2-bin), ImageMagick and python3.
set -eu
cd "$(dirname "$0")/.."

icons=data/icons
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for size in 48 128 256; do
    rsvg-convert -w $size -h $size "$icons/brindlewick.svg" -o "$icons/brindlewick-$size.png"
done
# The smallest image has no alpha channel (24 bits per pixel): flatten it on white.
rsvg-convert -w 32 -h 32 "$icons/brindlewick.svg" -o "$scratch/icon32.png"
convert "$scratch/icon32.png" -background white -flatten -type TrueColor \
    "PNG24:$icons/brindlewick-32.png"

# The pointer: 32 x 32, the hot spot at the tip of the index finger.
rsvg-convert -w 32 -h 32 data/sources/hand.svg -o "$scratch/hand.png"
convert "$scratch/hand.png" -depth 8 RGBA:- | scripts/png-to-cur.py 32 32 10 2 > data/HAND-M.CUR

# The splash picture: the background and words, with the icon laid in.
rsvg-convert -w 300 -h 200 data/sources/splash.svg -o "$scratch/splash.png"
rsvg-convert -w 96 -h 96 "$icons/brindlewick.svg" -o "$scratch/icon96.png"
convert "$scratch/splash.png" "$scratch/icon96.png" -geometry +22+40 -composite \
    -background white -flatten -type TrueColor "PNG24:data/Splash/brindlewick.png"
