#!/usr/bin/env python3
"""Packs one 32-bit RGBA image into a Windows cursor file (.cur).

Reads raw RGBA bytes (as `convert picture.png -depth 8 RGBA:-` writes them)
on standard input and writes the cursor to standard output:

    png-to-cur.py WIDTH HEIGHT HOTSPOT_X HOTSPOT_Y < pixels.rgba > pointer.cur

A cursor file is an icon file of type 2 whose directory entry holds the hot
spot where an icon keeps its planes and bit count. The image is a bottom-up
32-bit DIB followed by a 1-bit AND mask.
"""
import struct
import sys


def main():
    width, height, hot_x, hot_y = (int(a) for a in sys.argv[1:5])
    if not (0 < width <= 256 and 0 < height <= 256):
        sys.exit("cursor sizes run from 1 to 256 pixels")
    if not (0 <= hot_x < width and 0 <= hot_y < height):
        sys.exit("the hot spot lies outside the picture")
    rgba = sys.stdin.buffer.read()
    if len(rgba) != width * height * 4:
        sys.exit("expected %d bytes of RGBA, got %d" % (width * height * 4, len(rgba)))

    rows = [rgba[y * width * 4:(y + 1) * width * 4] for y in range(height)]
    xor = bytearray()
    for row in reversed(rows):
        for x in range(width):
            r, g, b, a = row[x * 4:x * 4 + 4]
            xor += bytes((b, g, r, a))
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(width):
            if row[x * 4 + 3] == 0:  # fully transparent: let the screen show through
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits

    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, hot_x, hot_y,
                        len(image), 6 + 16)
    sys.stdout.buffer.write(directory + entry + image)


if __name__ == "__main__":
    main()
