#!/usr/bin/env python3
"""Writes the built-in example models as binary STL files into a folder.

Usage: make-examples.py <output folder>

"Rook.stl" is a chess rook turned from its profile, with crenels cut into
its top; "Cylindrical Column.stl" is a fluted column on a square plinth
under a square abacus. Both are closed and outward-facing, in millimetres,
standing on z = 0. The build runs this script, so the files are never
committed.
"""
import math
import os
import struct
import sys


def write_stl(path, triangles):
    with open(path, "wb") as f:
        f.write(b"\0" * 80)
        f.write(struct.pack("<I", len(triangles)))
        for a, b, c in triangles:
            u = [b[i] - a[i] for i in range(3)]
            v = [c[i] - a[i] for i in range(3)]
            n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
            length = math.sqrt(sum(x * x for x in n)) or 1.0
            f.write(struct.pack("<3f", *[x / length for x in n]))
            for p in (a, b, c):
                f.write(struct.pack("<3f", *p))
            f.write(b"\0\0")


def lathe(profile, segments, radius_at=None):
    """Turns a profile of (radius, z) points, bottom to top, about the z axis.

    radius_at(radius, z, angle) may change a ring's radius per angle. The
    bottom and top are closed by fans to the axis.
    """
    rings = []
    for r, z in profile:
        ring = []
        for k in range(segments):
            t = 2 * math.pi * k / segments
            rr = radius_at(r, z, t) if radius_at else r
            ring.append((rr * math.cos(t), rr * math.sin(t), z))
        rings.append(ring)
    tris = []
    for lower, upper in zip(rings, rings[1:]):
        for k in range(segments):
            k2 = (k + 1) % segments
            tris.append((lower[k], lower[k2], upper[k2]))
            tris.append((lower[k], upper[k2], upper[k]))
    bottom = (0.0, 0.0, profile[0][1])
    top = (0.0, 0.0, profile[-1][1])
    for k in range(segments):
        k2 = (k + 1) % segments
        tris.append((bottom, rings[0][k2], rings[0][k]))
        tris.append((top, rings[-1][k], rings[-1][k2]))
    return tris


def rook():
    profile = [(12.0, 0.0), (12.0, 2.5), (10.5, 3.5), (10.5, 5.0), (8.0, 7.0), (7.0, 12.0),
               (6.5, 22.0), (7.5, 25.0), (9.0, 26.0), (9.0, 30.0)]
    crown = 30.0
    merlon_height = 3.0
    tris = lathe(profile, 48)
    # Six merlons stand on the top ring: short wall segments between crenels.
    top = []
    for m in range(6):
        a0 = 2 * math.pi * m / 6
        a1 = a0 + 2 * math.pi / 12
        top.extend(ring_block(9.0, 6.5, a0, a1, crown, crown + merlon_height, 4))
    return tris + top


def ring_block(outer, inner, a0, a1, z0, z1, steps):
    """A closed block of an annulus between two angles and two heights."""
    def point(r, a, z):
        return (r * math.cos(a), r * math.sin(a), z)

    angles = [a0 + (a1 - a0) * i / steps for i in range(steps + 1)]
    tris = []
    for i in range(steps):
        b, c = angles[i], angles[i + 1]
        for r, outward in ((outer, True), (inner, False)):
            p = [point(r, b, z0), point(r, c, z0), point(r, c, z1), point(r, b, z1)]
            if outward:
                tris += [(p[0], p[1], p[2]), (p[0], p[2], p[3])]
            else:
                tris += [(p[0], p[2], p[1]), (p[0], p[3], p[2])]
        for z, up in ((z0, False), (z1, True)):
            q = [point(inner, b, z), point(outer, b, z), point(outer, c, z), point(inner, c, z)]
            if up:
                tris += [(q[0], q[1], q[2]), (q[0], q[2], q[3])]
            else:
                tris += [(q[0], q[2], q[1]), (q[0], q[3], q[2])]
    for a, facing_start in ((a0, True), (a1, False)):
        p = [point(inner, a, z0), point(outer, a, z0), point(outer, a, z1), point(inner, a, z1)]
        if facing_start:
            tris += [(p[0], p[2], p[1]), (p[0], p[3], p[2])]
        else:
            tris += [(p[0], p[1], p[2]), (p[0], p[2], p[3])]
    return tris


def box(lo, hi):
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    c = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
         (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
    quads = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
    tris = []
    for a, b, cc, d in quads:
        tris += [(c[a], c[b], c[cc]), (c[a], c[cc], c[d])]
    return tris


def column():
    flutes = 16

    def fluted(r, z, t):
        return r - 0.6 * max(0.0, math.cos(flutes * t)) ** 2

    shaft = lathe([(7.0, 4.0), (7.0, 40.0), (6.6, 56.0)], 128, fluted)
    return box((-10, -10, 0), (10, 10, 4)) + shaft + box((-9, -9, 56), (9, 9, 60))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-examples.py <output folder>")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_stl(os.path.join(out, "Rook.stl"), rook())
    write_stl(os.path.join(out, "Cylindrical Column.stl"), column())


if __name__ == "__main__":
    main()
