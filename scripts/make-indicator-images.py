#!/usr/bin/env python3
"""Draws the move and scale indicator images (normal and hovered) as 64x64
RGBA PNGs under resources/image/. Standard library only."""
import math
import os
import struct
import zlib

SIZE = 64
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "image")


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def canvas():
    return [[0] * (SIZE * 4) for _ in range(SIZE)]


def put(img, x, y, rgba):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        img[y][4 * x:4 * x + 4] = rgba


def disc(img, rgba):
    c = (SIZE - 1) / 2
    for y in range(SIZE):
        for x in range(SIZE):
            if math.hypot(x - c, y - c) <= SIZE / 2 - 1:
                put(img, x, y, rgba)


def arrow(img, x0, y0, x1, y1, rgba, width=2.5, head=9):
    """A shaft from (x0, y0) to (x1, y1) with a triangular head at the end."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    for y in range(SIZE):
        for x in range(SIZE):
            px, py = x - x0, y - y0
            along = px * ux + py * uy
            across = abs(-px * uy + py * ux)
            if 0 <= along <= length - head and across <= width:
                put(img, x, y, rgba)
            elif length - head < along <= length and across <= (length - along) * 0.8:
                put(img, x, y, rgba)


def move_indicator(fill):
    img = canvas()
    disc(img, fill)
    c = (SIZE - 1) / 2
    white = [255, 255, 255, 255]
    for ex, ey in ((c, 6), (c, SIZE - 7), (6, c), (SIZE - 7, c)):
        arrow(img, c, c, ex, ey, white)
    return img


def scale_indicator(fill):
    img = canvas()
    disc(img, fill)
    white = [255, 255, 255, 255]
    arrow(img, 18, SIZE - 19, SIZE - 12, 11, white)
    arrow(img, SIZE - 19, 18, 11, SIZE - 12, white)
    return img


def main():
    os.makedirs(OUT, exist_ok=True)
    normal = [70, 130, 200, 200]
    hovered = [110, 170, 240, 235]
    png(os.path.join(OUT, "move_indicator.png"), move_indicator(normal))
    png(os.path.join(OUT, "move_indicator_hovered.png"), move_indicator(hovered))
    png(os.path.join(OUT, "scale_indicator.png"), scale_indicator(normal))
    png(os.path.join(OUT, "scale_indicator_hovered.png"), scale_indicator(hovered))


if __name__ == "__main__":
    main()
