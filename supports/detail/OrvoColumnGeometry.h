#pragma once

#include "scene/Delaunay2D.h"
#include "scene/OrvoSupportPoint.h"

#include <QList>
#include <QVector2D>
#include <QVector3D>

namespace detail {

// Where a column from `start`, leaning `angleDegrees` away from the model's
// centre (in x and y), meets the tray. A start above the centre stays
// vertical. False, leaving `out` alone, for an angle of 90 degrees or more
// (or not a number): such a line never comes down to the tray.
bool tiltedFootPoint(const QVector3D& start, const QVector2D& centre, float angleDegrees, QVector3D& out);

// Where two branches from a and c meet, each leaning 30 degrees from the
// line between them towards the vertical: the meeting height W and point M.
// False when the starts coincide (no direction to lean in).
bool treeMeetingPoint(const QVector3D& a, const QVector3D& c, QVector3D& meeting);

// A body may join a tree unless it already ends in one (a successor that
// goes on, or a trunk's successor) or stands under a trunk: trees stay at
// most two merges deep.
bool mergeableBody(const OrvoSupportPoint& body);

// A point of the brace triangulation: where a grounded column stands.
struct OrvoBraceSite
{
    float x = 0.0f;
    float y = 0.0f;
    spOrvoSupportPoint body;
};

// Removes the edges longer than `maximum` or shorter than `minimum` (in the
// tray plane), the longer of two edges of a triangle less than about 20
// degrees apart at their shared corner, and then repeated edges.
void filterEdges(Delaunay2D<OrvoBraceSite>& triangulation, float minimum, float maximum);

}  // namespace detail
