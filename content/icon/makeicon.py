#!/usr/bin/env python3
"""Writes the game window's icon, data/scholixicon.bmp: a 32 x 32 BMP of
32 bits per pixel (BGRA, alpha for the round shape): a green field under a
yellow sun. Standard library only.

Usage: python3 content/icon/makeicon.py [OUT]   (default: data/scholixicon.bmp)
"""
import math
import os
import struct
import sys

SIZE = 32


def pixel(x, y):
    cx, cy = x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2
    if math.hypot(cx, cy) > SIZE / 2 - 0.5:
        return (0, 0, 0, 0)
    # The sun, upper right.
    if math.hypot(x + 0.5 - 21, y + 0.5 - 10) < 6:
        return (255, 214, 40, 255)
    # The field below a gentle hill line, the sky above.
    hill = 18 + 3 * math.sin(x / 5.0)
    if y > hill:
        return (70, 160, 60, 255)
    return (120, 190, 240, 255)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "scholixicon.bmp")
    rows = []
    # Bottom row first.
    for y in range(SIZE - 1, -1, -1):
        row = b""
        for x in range(SIZE):
            r, g, b, a = pixel(x, y)
            row += bytes((b, g, r, a))
        rows.append(row)
    data = b"".join(rows)
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(data), 0, 0, header_size)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 32, 0, len(data), 2835, 2835, 0, 0)
    with open(out, "wb") as f:
        f.write(file_header + info + data)


if __name__ == "__main__":
    main()
