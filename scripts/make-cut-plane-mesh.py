#!/usr/bin/env python3
"""Writes the cut tool's plane (ASCII STL) into resources/Resources.

The plane is a 10 x 10 mm square of two triangles at z = 0, centred on the
origin and facing -Z, the side the cut keeps by default. Run it again after a
change of the shape and commit the file it writes.
"""
import os
import sys

HALF = 5.0


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "resources", "Resources", "qiefen_plane.STL")
    corners = [(-HALF, -HALF), (HALF, -HALF), (HALF, HALF), (-HALF, HALF)]
    # Clockwise seen from above: the normal points down.
    triangles = [(corners[0], corners[2], corners[1]), (corners[0], corners[3], corners[2])]
    lines = ["solid qiefen_plane"]
    for triangle in triangles:
        lines.append("  facet normal 0 0 -1")
        lines.append("    outer loop")
        for x, y in triangle:
            lines.append("      vertex %g %g 0" % (x, y))
        lines.append("    endloop")
        lines.append("  endfacet")
    lines.append("endsolid qiefen_plane")
    with open(out, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
