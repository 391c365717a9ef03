#pragma once

#include "scene/OrvoBoundingBox.h"

#include <QList>
#include <QVector2D>
#include <QVector3D>

#include <functional>

// Finds a free spot on the tray for one new model, from plain boxes: the
// model's box with its position at the tray centre, the obstacles' boxes and
// the build area. Geometry only; the caller moves the model.
class OrvoInstancePlacer
{
public:
    using RandomSource = std::function<quint32()>;

    // Gap between a placed model and its neighbour, in millimetres.
    static constexpr float kGap = 4.0f;

    // Draws from the process-wide generator.
    static RandomSource systemRandom();

    // Offset (x, y) to put the model's position at; (0, 0) keeps it centred.
    static QVector2D place(const OrvoBoundingBox& box, const QList<OrvoBoundingBox>& obstacles,
                           const QVector3D& buildArea, const RandomSource& random);

    // Boxes that only touch count as overlapping.
    static bool overlaps(const OrvoBoundingBox& a, const OrvoBoundingBox& b);

private:
    static bool isFree(const OrvoBoundingBox& candidate, const QList<OrvoBoundingBox>& obstacles);
    static bool insideTray(const OrvoBoundingBox& candidate, float halfW, float halfD);
    static QVector2D centredInside(const OrvoBoundingBox& box, float halfW, float halfD);
    static QVector2D randomSpot(const OrvoBoundingBox& box, float halfW, float halfD, const RandomSource& random);
};
