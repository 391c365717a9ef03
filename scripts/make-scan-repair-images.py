#!/usr/bin/env python3
"""Draws the two animations of the scan-repair panel under resources/image/,
240 x 121 each, looping:

  scandental.gif   horizontal plane: a scan seen from the side, the plane at
                   height Z, the part below it gone, the rest on a flat base
  scandental2.gif  three points: a tilted scan, three points picked on it one
                   by one, the plane through them, the rest levelled on a base

Standard library only (a small GIF encoder is below)."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "image")
W, H = 240, 121
TRAY = 108

# Palette indices.
BACK, SCAN, GONE, PLANE, POINT, BASE, TRAY_INK, EDGE = range(8)
PALETTE = [(51, 51, 51), (97, 155, 168), (70, 84, 88), (0, 163, 224), (250, 250, 0), (150, 150, 150),
           (110, 110, 110), (200, 225, 232)]


class Canvas:
    def __init__(self):
        self.px = [[BACK] * W for _ in range(H)]

    def put(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, int(y0)), min(H, int(y1) + 1)):
            for x in range(max(0, int(x0)), min(W, int(x1) + 1)):
                self.px[y][x] = c

    def polygon(self, points, c):
        """Even-odd scanline fill."""
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys))), min(H, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(max(0, int(math.ceil(a - 0.5))), min(W, int(b - 0.5) + 1)):
                    self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c, width=1, dash=0):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(steps + 1):
            if dash and (i // dash) % 2:
                continue
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dy in range(-(width // 2), width - width // 2):
                self.put(x, y + dy, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)


def scan_outline(height=56.0, ragged=True):
    """The scan from the side in its own frame (x across, y up from its lowest
    edge): teeth on a rounded arch, a ragged open edge at the bottom."""
    top, bottom = [], []
    for i in range(0, 161, 2):
        x = i - 80.0
        arch = height * math.sqrt(max(0.0, 1 - (x / 82.0) ** 2))
        teeth = 5.0 * abs(math.sin(x / 7.0))
        top.append((x, 8 + arch * 0.75 + teeth))
        bottom.append((x, (3.0 + 3.0 * math.sin(x / 9.0) + 2.0 * math.sin(x / 3.7)) if ragged else 0.0))
    return top + bottom[::-1]


def place(points, cx, cy, degrees=0.0, lift=0.0):
    a = math.radians(degrees)
    out = []
    for x, y in points:
        y += lift
        out.append((cx + x * math.cos(a) - y * math.sin(a), cy - (x * math.sin(a) + y * math.cos(a))))
    return out


def clipped(points, level, above=True):
    """The outline's part above (or below) y = level in its own frame,
    closed along the cut."""
    keep = (lambda y: y >= level) if above else (lambda y: y < level)
    out = []
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        if keep(y0):
            out.append((x0, y0))
        if keep(y0) != keep(y1):
            t = (level - y0) / (y1 - y0)
            out.append((x0 + (x1 - x0) * t, level))
    return out


def tray(c):
    c.rect(10, TRAY, W - 11, TRAY + 2, TRAY_INK)


def based(c, outline, level, base):
    """The kept part standing on its base on the tray."""
    kept = clipped(outline, level)
    drop = TRAY - base
    c.rect(120 - 82, drop, 120 + 82, TRAY - 1, BASE)
    c.polygon(place(kept, 120, drop, 0.0, -level), SCAN)
    c.line(120 - 82, drop, 120 + 82, drop, EDGE)


def horizontal_frames():
    outline = scan_outline()
    level = 22.0
    frames = []
    for step in range(4):
        c = Canvas()
        tray(c)
        if step < 3:
            c.polygon(place(outline, 120, TRAY - 4), SCAN)
        if step == 2:
            c.polygon(place(clipped(outline, level, above=False), 120, TRAY - 4), GONE)
        if step in (1, 2):
            y = TRAY - 4 - level
            c.line(14, y, W - 15, y, PLANE, width=2, dash=6)
        if step == 3:
            based(c, outline, level, 16)
        frames.append(c)
    return frames


def three_point_frames():
    outline = scan_outline()
    tilt, level = 12.0, 22.0
    picks = [(-64.0, level), (0.0, level), (60.0, level)]
    frames = []
    for step in range(6):
        c = Canvas()
        tray(c)
        if step < 5:
            c.polygon(place(outline, 120, TRAY - 22, tilt), SCAN)
            for k in range(min(step, 3)):
                x, y = place([picks[k]], 120, TRAY - 22, tilt)[0]
                c.disc(x, y, 3.2, POINT)
        if step == 4:
            (x0, y0), (x1, y1) = place([(-96.0, level), (96.0, level)], 120, TRAY - 22, tilt)
            c.line(x0, y0, x1, y1, PLANE, width=2, dash=6)
        if step == 5:
            based(c, outline, level, 16)
        frames.append(c)
    return frames


def lzw(indices, min_size):
    """GIF's variable-length LZW, codes packed from the low bit up."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    table = {(i,): i for i in range(clear)}
    size, next_code = min_size + 1, end + 1
    out, acc, nbits = bytearray(), 0, 0

    def emit(code):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    emit(clear)
    run = ()
    for value in indices:
        grown = run + (value,)
        if grown in table:
            run = grown
            continue
        emit(table[run])
        if next_code < 4096:
            table[grown] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            size, next_code = min_size + 1, end + 1
        run = (value,)
    if run:
        emit(table[run])
    emit(end)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def gif(path, frames, delay_cs):
    colours = 8
    palette = b"".join(bytes(rgb) for rgb in PALETTE) + b"\x00" * 3 * (colours - len(PALETTE))
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", W, H, 0xF0 | 2, 0, 0) + palette)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for frame in frames:
        data += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x04, delay_cs, 0, 0)
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, W, H, 0)
        pixels = lzw([v for row in frame.px for v in row], 3)
        data += b"\x03"
        for i in range(0, len(pixels), 255):
            block = pixels[i:i + 255]
            data += bytes([len(block)]) + block
        data += b"\x00"
    data += b"\x3B"
    with open(path, "wb") as f:
        f.write(bytes(data))


def main():
    os.makedirs(OUT, exist_ok=True)
    gif(os.path.join(OUT, "scandental.gif"), horizontal_frames(), 90)
    gif(os.path.join(OUT, "scandental2.gif"), three_point_frames(), 80)


if __name__ == "__main__":
    main()
