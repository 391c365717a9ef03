#pragma once

#include <QtGlobal>

#include <vector>

// Integer micrometre geometry of the arrangement.
struct ArrangePoint
{
    qint64 x = 0;
    qint64 y = 0;
};

using ArrangeContour = std::vector<ArrangePoint>;

struct ArrangeBox
{
    qint64 minX = 0;
    qint64 minY = 0;
    qint64 maxX = 0;
    qint64 maxY = 0;

    qint64 width() const { return maxX - minX; }
    qint64 depth() const { return maxY - minY; }
    bool isEmpty() const { return maxX <= minX || maxY <= minY; }
    // The integer midpoint, truncated toward zero.
    ArrangePoint centre() const;
    ArrangeBox united(const ArrangeBox& other) const;
};
