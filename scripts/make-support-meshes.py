#!/usr/bin/env python3
"""Writes the built-in support part meshes (binary STL) into resources/Resources.

Every mesh is a closed, outward-wound triangle surface: prisms and frustums over
a cross-section polygon, or latitude/longitude balls. Run it again after a change
of the shapes below and commit the files it writes.
"""
import math
import os
import struct
import sys


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def unit(v):
    n = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (0.0, 0.0, 0.0) if n == 0 else (v[0] / n, v[1] / n, v[2] / n)


def write_stl(path, triangles):
    with open(path, "wb") as f:
        f.write(b"Kestova support part".ljust(80, b" "))
        f.write(struct.pack("<I", len(triangles)))
        for a, b, c in triangles:
            n = unit(cross(sub(b, a), sub(c, a)))
            f.write(struct.pack("<12fH", *n, *a, *b, *c, 0))


def plus_outline(half_arm, reach):
    """Counter-clockwise outline of a plus sign: arms 2*half_arm wide reaching to +-reach."""
    a, r = half_arm, reach
    return [(r, -a), (r, a), (a, a), (a, r), (-a, r), (-a, a),
            (-r, a), (-r, -a), (-a, -a), (-a, -r), (a, -r), (a, -a)]


def octagon_outline(x0, y0, size):
    """Counter-clockwise regular octagon filling the square at (x0, y0), flat sides on the square."""
    c = size / (2.0 + math.sqrt(2.0))
    s = size
    pts = [(c, 0), (s - c, 0), (s, c), (s, s - c), (s - c, s), (c, s), (0, s - c), (0, c)]
    return [(x0 + x, y0 + y) for x, y in pts]


def plus_cap(ring, centre_first):
    """Triangles of the plus outline's cap: the centre square and four arms, no new vertex."""
    # ring indices: arm ends (0,1), (3,4), (6,7), (9,10); inner corners 2, 5, 8, 11
    tris = [(11, 2, 5), (11, 5, 8)]
    for e0, e1, inner_before, inner_after in ((0, 1, 11, 2), (3, 4, 2, 5), (6, 7, 5, 8), (9, 10, 8, 11)):
        tris.append((inner_before, e0, e1))
        tris.append((inner_before, e1, inner_after))
    return tris


def fan_cap(ring, centre_first):
    return [(0, k, k + 1) for k in range(1, len(ring) - 1)]


def frustum(bottom, z0, top, z1, cap):
    """Closed solid between two counter-clockwise outlines of equal vertex count."""
    m = len(bottom)
    lo = [(x, y, z0) for x, y in bottom]
    hi = [(x, y, z1) for x, y in top]
    tris = []
    for a, b, c in cap(bottom, True):
        tris.append((lo[a], lo[c], lo[b]))  # faces down
        tris.append((hi[a], hi[b], hi[c]))  # faces up
    for i in range(m):
        j = (i + 1) % m
        tris.append((lo[i], lo[j], hi[j]))
        tris.append((lo[i], hi[j], hi[i]))
    return tris


def ball(radius, centre, slices, rings):
    """Latitude/longitude ball: two poles, `rings` rings of `slices` vertices each."""
    cx, cy, cz = centre
    top = (cx, cy, cz + radius)
    bottom = (cx, cy, cz - radius)
    grid = []
    for r in range(1, rings + 1):
        polar = math.pi * r / (rings + 1)
        ring = []
        for s in range(slices):
            az = 2.0 * math.pi * s / slices
            ring.append((cx + radius * math.sin(polar) * math.cos(az),
                         cy + radius * math.sin(polar) * math.sin(az),
                         cz + radius * math.cos(polar)))
        grid.append(ring)
    tris = []
    for s in range(slices):
        t = (s + 1) % slices
        tris.append((top, grid[0][s], grid[0][t]))
        tris.append((bottom, grid[-1][t], grid[-1][s]))
        for r in range(rings - 1):
            a, b = grid[r], grid[r + 1]
            tris.append((a[s], b[s], b[t]))
            tris.append((a[s], b[t], a[t]))
    return tris


def meshes():
    third = 1.0 / 6.0
    return {
        "SUPPORT_Body.STL": frustum(plus_outline(third, 0.5), -0.5,
                                    plus_outline(third, 0.5), 0.5, plus_cap),
        "SUPPORT_Body_Octagon.STL": frustum(octagon_outline(0, 0, 1), 0.0,
                                            octagon_outline(0, 0, 1), 1.0, fan_cap),
        "SUPPORT_Foot.STL": frustum(plus_outline(0.5, 1.5), -0.5,
                                    plus_outline(third, 0.5), 0.5, plus_cap),
        "SUPPORT_Foot_Octagon.STL": frustum(octagon_outline(0, 0, 2), 0.0066,
                                            octagon_outline(0.5, 0.5, 1), 1.0066, fan_cap),
        "SUPPORT_Touch.stl": ball(1.05, (0.0, 0.0, 0.0), 13, 4),
        "SUPPORT_Joint.stl": ball(1.0, (0.0, 0.0, 2.0), 8, 7),
    }


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "Resources")
    os.makedirs(out, exist_ok=True)
    for name, tris in meshes().items():
        write_stl(os.path.join(out, name), tris)
        print(name, len(tris), "triangles", len({v for t in tris for v in t}), "vertices")


if __name__ == "__main__":
    main()
