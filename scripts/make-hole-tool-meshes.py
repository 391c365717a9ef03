#!/usr/bin/env python3
"""Writes the dig-hole tool shapes (binary STL) into resources/Resources.

Each shape is one unit wide and one unit high, centred on the origin, closed
and wound outward: a 64-sided cylinder, a cube and a hexagonal prism, all
about the z axis, which is the drilling axis. Run it again after a change of
the shapes below and commit the files it writes.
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
        f.write(b"Kestova dig-hole tool".ljust(80, b" "))
        f.write(struct.pack("<I", len(triangles)))
        for a, b, c in triangles:
            n = unit(cross(sub(b, a), sub(c, a)))
            f.write(struct.pack("<12fH", *n, *a, *b, *c, 0))


def prism(outline):
    """Closed prism from z = -0.5 to 0.5 over a counter-clockwise convex outline."""
    m = len(outline)
    lo = [(x, y, -0.5) for x, y in outline]
    hi = [(x, y, 0.5) for x, y in outline]
    tris = []
    for k in range(1, m - 1):
        tris.append((lo[0], lo[k + 1], lo[k]))  # bottom faces down
        tris.append((hi[0], hi[k], hi[k + 1]))  # top faces up
    for i in range(m):
        j = (i + 1) % m
        tris.append((lo[i], lo[j], hi[j]))
        tris.append((lo[i], hi[j], hi[i]))
    return tris


def regular_outline(sides, radius, start):
    return [(radius * math.cos(start + 2 * math.pi * k / sides), radius * math.sin(start + 2 * math.pi * k / sides))
            for k in range(sides)]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Resources")
    if len(sys.argv) > 1:
        root = sys.argv[1]
    # 64 sides with corners on the axes: the box is exactly one unit wide.
    write_stl(os.path.join(root, "Cylinder.stl"), prism(regular_outline(64, 0.5, 0.0)))
    write_stl(os.path.join(root, "1cmCube.STL"), prism([(-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (-0.5, 0.5)]))
    # Corners at +-0.5 on x: one unit across the corners.
    write_stl(os.path.join(root, "Hexahedron.stl"), prism(regular_outline(6, 0.5, 0.0)))


if __name__ == "__main__":
    main()
