#!/usr/bin/env python3
"""Writes the five circle textures of the 小六壬二 dial (yang0.bmp .. yang4.bmp).

Usage: python3 tools/gen_yang_textures.py resources/program/resources

Each texture is a small 24-bit Windows bitmap that the dial tiles over one of its five
discs (0 the centre, 4 the outermost ring). The pictures carry no text of their own, so
this script is their record. The output is fully determined by the tables below:
running the script again gives the same bytes.

The colours are chosen for what the dial writes over each disc: white separators run over
all five, so every texture is dark enough for white (at least 3:1 on its lightest pixel);
the discs under black names (0, 1, 4) stay light enough for black; the disc under the red
六道 names (3) is a deep ink blue, the only kind of ground on which both pure red and white
reach 3:1.
"""

import math
import os
import struct
import sys

# k: (width, height, base colour (r, g, b), weave amplitude, grain amplitude)
TEXTURES = {
    0: (16, 7, (140, 131, 94), 4, 3),   # centre, palace names in black: pale olive
    1: (9, 12, (160, 122, 80), 4, 3),    # spirits in black: sand
    2: (19, 17, (60, 110, 100), 5, 3),   # palace pairs in white: jade
    3: (26, 16, (28, 40, 64), 3, 2),     # 六道 names in red: ink blue
    4: (22, 22, (164, 126, 84), 4, 3),   # number labels in black: wheat
}


def grain(x, y, k):
    """A repeatable value in -1 .. 1 for one pixel (no random generator involved)."""
    h = (x * 73856093) ^ (y * 19349663) ^ ((k + 1) * 83492791)
    h = (h ^ (h >> 13)) * 1274126177 & 0xFFFFFFFF
    return ((h >> 8) % 2001) / 1000.0 - 1.0


def pixel(k, x, y):
    w, h, base, weave, grain_amp = TEXTURES[k]
    # A soft diagonal weave whose period is the tile itself, so the tiling shows no seam.
    wave = math.sin(2 * math.pi * (x / w + y / h)) * 0.6 + math.sin(2 * math.pi * (x / w - 2 * y / h)) * 0.4
    d = weave * wave + grain_amp * grain(x, y, k)
    return tuple(max(0, min(255, int(round(c + d)))) for c in base)


def bmp_bytes(k):
    w, h = TEXTURES[k][0], TEXTURES[k][1]
    row_size = (w * 3 + 3) // 4 * 4
    rows = []
    for y in range(h - 1, -1, -1):  # bottom row first
        row = bytearray()
        for x in range(w):
            r, g, b = pixel(k, x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    offset = 14 + 40
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    return header + info + data


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: gen_yang_textures.py <output folder>")
    out = sys.argv[1]
    for k in sorted(TEXTURES):
        with open(os.path.join(out, "yang%d.bmp" % k), "wb") as f:
            f.write(bmp_bytes(k))


if __name__ == "__main__":
    main()
