#pragma once

#include "scene/OrvoBoundingBox.h"

#include <QVector2D>

#include <vector>

class OrvoNode;

// The outline a model covers on the tray: the convex hull of its vertices
// seen from above, counter-clockwise, without repeated or collinear corners.
// A single point or a segment is a hull of one or two corners.
class OrvoFootprint
{
public:
    OrvoFootprint() = default;

    // The convex hull of the points; any order, repeats allowed.
    static OrvoFootprint hullOf(std::vector<QVector2D> points);
    // The box's rectangle in XY.
    static OrvoFootprint ofBox(const OrvoBoundingBox& box);
    // The hull of every mesh vertex under the node, in the node's parent frame
    // (the frame its bound is given in).
    static OrvoFootprint ofNode(const OrvoNode& node);
    // The set of offsets t at which `moving` + t meets `fixed`: fixed ⊕ (−moving).
    static OrvoFootprint forbiddenOffsets(const OrvoFootprint& fixed, const OrvoFootprint& moving);

    bool isEmpty() const { return m_corners.empty(); }
    const std::vector<QVector2D>& corners() const { return m_corners; }
    OrvoFootprint translated(const QVector2D& offset) const;

    float xMin() const { return m_min.x(); }
    float yMin() const { return m_min.y(); }
    float xMax() const { return m_max.x(); }
    float yMax() const { return m_max.y(); }
    QVector2D centre() const { return (m_min + m_max) * 0.5f; }

    // 0 inside or on the outline; infinite for an empty footprint.
    float distanceTo(const QVector2D& point) const;
    // 0 when the two meet; infinite when either is empty.
    static float distance(const OrvoFootprint& a, const OrvoFootprint& b);

private:
    explicit OrvoFootprint(std::vector<QVector2D> corners);

    std::vector<QVector2D> m_corners;
    QVector2D m_min;
    QVector2D m_max;
};
