#pragma once

namespace detail {

// OpenGL primitive modes understood by the triangle adapters.
enum OrvoPrimitiveMode : unsigned {
    kModeTriangles = 4,
    kModeTriangleStrip = 5,
    kModeTriangleFan = 6,
    kModeQuads = 7,
    kModeQuadStrip = 8,
    kModePolygon = 9,
};

// Splits a run of `count` entries into triangles and calls
// visit(position, a, b, c) with run positions; `position` is where the triangle
// starts in the run and drives progress reports.
template <typename Visit>
void decomposeTriangles(unsigned mode, int count, Visit&& visit)
{
    switch (mode) {
    case kModeTriangles:
        for (int p = 0; p + 2 < count; p += 3)
            visit(p, p, p + 1, p + 2);
        break;
    case kModeTriangleStrip:
        for (int p = 0; p + 2 < count; ++p) {
            if (p % 2 == 0)
                visit(p, p, p + 1, p + 2);
            else
                visit(p, p, p + 2, p + 1);
        }
        break;
    case kModeTriangleFan:
    case kModePolygon:
        for (int i = 2; i < count; ++i)
            visit(i - 1, 0, i - 1, i);
        break;
    case kModeQuads:
        for (int q = 0; 4 * q + 3 < count; ++q) {
            visit(4 * q, 4 * q, 4 * q + 1, 4 * q + 2);
            visit(4 * q, 4 * q, 4 * q + 2, 4 * q + 3);
        }
        break;
    case kModeQuadStrip:
        for (int s = 0; 2 * s + 3 < count; ++s) {
            visit(2 * s, 2 * s, 2 * s + 1, 2 * s + 2);
            visit(2 * s, 2 * s + 1, 2 * s + 3, 2 * s + 2);
        }
        break;
    default:
        break;
    }
}

}  // namespace detail
