#!/bin/sh
# Makes the sample pictures that ship beside the program (data/Samples):
# five photo-like JPEG files drawn with ImageMagick, with a little EXIF
# written by ExifTool. The result is committed; run this again only to
# change the pictures. Needs ImageMagick's convert and exiftool.
set -eu
cd "$(dirname "$0")"
out=Samples
mkdir -p "$out"
size=800x600

# Evening sky over rolling hills, with the sun low.
convert -size $size gradient:'#f7b267-#6a4c93' \
    \( -size $size -seed 11 plasma:fractal -modulate 100,0 -blur 0x4 +level-colors '#0f1f0b,#5d8a3a' \
       \( -size $size xc:black -fill white -draw "path 'M 0,380 C 200,300 420,460 800,350 L 800,600 L 0,600 Z'" \) \
       -alpha off -compose copy-opacity -composite \) -compose over -composite \
    -fill '#ffe8a3' -draw "circle 560,300 560,262" \
    -attenuate 0.3 +noise Gaussian -quality 84 "$out/hills-at-sunset.jpg"

# Misty forest floor: green fractal shapes under soft light.
convert -size $size -seed 23 plasma:fractal -modulate 100,0 -blur 0x2 +level-colors '#0b2a10,#a9cc78' \
    \( -size $size gradient:'#ffffff80-#00000000' \) -compose screen -composite \
    -attenuate 0.4 +noise Gaussian -quality 84 "$out/forest-mist.jpg"

# Harbour at dusk: sky, sea, a jetty and two boats.
convert -size $size gradient:'#1d3557-#e9c46a' \
    \( -size 800x240 -seed 37 plasma:fractal -modulate 100,0 -blur 0x3 +level-colors '#14323a,#3fa39a' \) -geometry +0+360 -composite \
    -fill '#5b3a29' -draw "rectangle 0,340 300,372" \
    -fill '#f1faee' -draw "polygon 420,380 560,380 530,410 450,410" \
    -fill '#e63946' -draw "polygon 610,395 720,395 700,420 630,420" \
    -stroke '#3d2b1f' -strokewidth 3 -draw "line 490,380 490,300" \
    -attenuate 0.3 +noise Gaussian -quality 84 "$out/harbour-at-dusk.jpg"

# Autumn leaves on the ground.
convert -size $size -seed 41 plasma:fractal -modulate 100,0 +level-colors '#4a0d0a,#f4a261' \
    \( -size $size -seed 43 plasma:fractal -modulate 100,0 -blur 0x1 +level-colors '#bb3e03,#fff3c4' \) \
    -compose multiply -composite \
    -attenuate 0.5 +noise Gaussian -quality 84 "$out/autumn-leaves.jpg"

# Mountains mirrored in a still lake.
convert -size 800x300 gradient:'#a8dadc-#f1faee' \
    -fill '#6c757d' -draw "polygon 0,300 140,120 260,230 400,70 560,240 680,150 800,300" \
    -fill '#f8f9fa' -draw "polygon 375,100 400,70 425,100 410,95 400,105 390,95" \
    \( +clone -flip -modulate 80,90 -blur 0x2 \) -append \
    -attenuate 0.3 +noise Gaussian -quality 84 "$out/mountain-lake.jpg"

# A little EXIF, as a camera would have written it.
n=0
for picture in hills-at-sunset forest-mist harbour-at-dusk autumn-leaves mountain-lake; do
    n=$((n + 1))
    exiftool -q -overwrite_original \
        -Make="Brindlewick" -Model="Sample Camera $n" \
        -DateTimeOriginal="2013:11:0$n 1$n:2$n:00" -CreateDate="2013:11:0$n 1$n:2$n:00" \
        -Artist="Brindlewick samples" -ImageDescription="Sample picture $n" \
        -ExposureTime=1/125 -FNumber=8 -ISO=100 -FocalLength=35 \
        "$out/$picture.jpg"
done
ls -l "$out"
