#pragma once

#include "slicing/SliceInfo.h"

#include <QRectF>

// A layer's polygons taken together the way the layer image fills them
// (non-zero winding): where shells overlap, the overlap counts once. Works on
// a 10-nm integer grid (Clipper); points that are not finite are left out.
class OrvoLayerUnion
{
public:
    // mm², the area the non-zero fill of the polygons covers.
    static double area(const LayerContours& polygons);
    // The filled area of the polygons cut to the rectangle, as outer
    // boundaries counter-clockwise and holes clockwise.
    static LayerContours clipped(const LayerContours& polygons, const QRectF& rect);
};
