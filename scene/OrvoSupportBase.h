#pragma once

#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportInstance.h"

#include <QList>
#include <QVector3D>

// Base (raft) under the feet of one model: its own mesh from the base builder,
// placed over the centre of the feet.
class OrvoSupportBase : public OrvoSupportInstance
{
public:
    OrvoSupportBase(const QList<QVector3D>& points, const QVector3D& centre, int baseType, float height,
                    float radius);
    OrvoSupportBase(const OrvoSupportBase& other);
    ~OrvoSupportBase() override;

    void accept(OrvoNodeVistor& nv) override;

    QSharedPointer<OrvoSupportData> supportData() const { return m_mesh; }
    // Takes the mesh as its child in place of the current one, then updateGeometry.
    void setSupportData(const QSharedPointer<OrvoSupportData>& mesh);
    const QList<QVector3D>& points() const { return m_points; }
    void setPoints(const QList<QVector3D>& points) { m_points = points; }
    QVector3D centre() const { return m_centre; }
    int baseType() const { return m_baseType; }
    float height() const { return m_height; }
    float radius() const { return m_radius; }
    // False when the builder refused the inputs and left the mesh empty.
    bool isBuilt() const { return m_built; }

    // Centre = centre of the points' box; the mesh sits at half its height on
    // the tray for types 2 to 4, else at 0.7 of it.
    void updateGeometry();

private:
    QSharedPointer<OrvoSupportData> m_mesh;
    QList<QVector3D> m_points;
    QVector3D m_centre;
    int m_baseType = 0;
    float m_height = 0.0f;
    float m_radius = 0.0f;
    bool m_built = false;
};
