#pragma once

#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

// Small ray routines shared by the projectors, picking and support code.
// Every one reports degenerate input (a zero-length ray or edge, a flat
// triangle, non-finite numbers) through a false result and then writes
// nothing, so no caller ever receives a NaN point.

// The ray from nearPoint towards farPoint against the sphere; first is the
// intersection nearer to nearPoint. A ray that only touches the sphere gives
// the touching point twice.
bool raySphereIntersection(const QVector3D& centre, float radius, const QVector3D& nearPoint,
                           const QVector3D& farPoint, QVector3D& first, QVector3D& second);

// Foot of the perpendicular from point onto the line through start and end.
bool projectPointOnLine(const QVector3D& start, const QVector3D& end, const QVector3D& point, QVector3D& out);

// The line through start and end against the plane a x + b y + c z + d = 0;
// the point may lie outside the segment. False when the line is within
// |n . (end - start)| < 0.001 of parallel.
bool segmentPlaneIntersection(const QVector4D& plane, const QVector3D& start, const QVector3D& end,
                              QVector3D& out);

// The line against the plane of the triangle; with requireInside the point
// must also lie in the triangle (boundary included).
bool rayTriangleIntersection(const QVector3D& v0, const QVector3D& v1, const QVector3D& v2, const QVector3D& start,
                             const QVector3D& end, QVector3D& out, bool requireInside);

// Barycentric test of a point assumed to lie in the triangle's plane.
bool pointInTriangle(const QVector3D& point, const QVector3D& v0, const QVector3D& v1, const QVector3D& v2);

// Keeps a footprint moved by offset inside the bounds, given as (maximum x,
// maximum y, minimum x, minimum y): each side that would cross its limit is
// stopped on it, the minimum sides last, so they win for a footprint wider
// than the bounds. Empty bounds, and a footprint that already lies wholly
// beyond a side of them, leave the offset alone.
void clampRectOffset(const QVector4D& bounds, const QVector2D& footprintMax, const QVector2D& footprintMin,
                     QVector2D& offset);
