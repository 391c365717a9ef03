#pragma once

#include "scene/OrvoSupportBuilder.h"

#include <QList>
#include <QVector3D>

#include <vector>

namespace ClipperLib {
class PolyNode;
struct IntPoint;
}  // namespace ClipperLib

// Builds a base (raft) under the feet of one model: seed paths per base type,
// inflated and merged into outlines in the tray plane, then extruded into a
// closed slab of the given height, centred on the origin.
class OrvoSupportBaseBuilder final : public OrvoSupportBuilder
{
public:
    enum BaseType {
        Point = 1,
        Linear = 2,
        Lattice = 3,
        Full = 4,
    };
    // Inputs beyond this distance from the origin (mm) are refused.
    static constexpr float kMaxCoordinate = 1.0e6f;

    using Ring = QList<QVector3D>;
    // Outer ring first, then its holes.
    using Polygon = QList<Ring>;
    using OutlineList = QList<Polygon>;
    using ClipperPath = std::vector<ClipperLib::IntPoint>;
    using ClipperGroup = std::vector<ClipperPath>;

    void setPoints(const QList<QVector3D>& points) { m_points = points; }
    void setBaseType(int type) { m_baseType = type; }
    void setHeight(float height) { m_height = height; }
    void setRadius(float radius) { m_radius = radius; }
    const QList<QVector3D>& points() const { return m_points; }

    void setSupportData(QSharedPointer<OrvoSupportData> data) override { m_target = std::move(data); }
    // Fills the target mesh and returns it. Point and unknown base types, and
    // inputs that yield no outline, leave it empty.
    QSharedPointer<OrvoSupportData> build(int shape) override;
    // False when the last build refused its inputs (non-finite values, a
    // height <= 0, a radius < 0 or a coordinate beyond kMaxCoordinate); the
    // mesh was then left empty.
    bool inputsAccepted() const { return m_inputsAccepted; }

    // The outline stage; may delete points from the builder's list.
    OutlineList generateBase(int baseType);
    // Appends the slab of every polygon to the two lists.
    void extrudeOutlines(const OutlineList& outlines, int baseType, QList<QVector3D>& vertices,
                         QList<uint>& indices) const;
    // One group (outer contour, then its holes) per child of the node, islands
    // inside holes as groups of their own, each group after its holes.
    static void collectPolyTreeOutlines(const ClipperLib::PolyNode& node, std::vector<ClipperGroup>& groups);

private:
    bool validInputs() const;
    void mergeCoincidentPoints();
    void dropCollinearPoints();

    QList<QVector3D> m_points;
    int m_baseType = Point;
    float m_height = 0.0f;
    float m_radius = 0.0f;
    QSharedPointer<OrvoSupportData> m_target;
    bool m_inputsAccepted = true;
};
