#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QColor>
#include <QMatrix4x4>
#include <QPoint>
#include <QVector3D>

#include <cstdint>

class OrvoNode;

// The surface point under a window pixel on a known triangle: the pixel's ray
// against the plane through the triangle's first corner with that corner's
// normal, in world coordinates. Accepted by the instance (or support part)
// that holds the mesh.
class OrvoTriangleIntersectVistor : public OrvoNodeVistor
{
public:
    OrvoTriangleIntersectVistor();
    ~OrvoTriangleIntersectVistor() override;

    // The code colour read under the pixel; it names the triangle.
    void setColor(const QColor& color);
    // The triangle itself, for codes a colour cannot carry.
    void setTriangle(std::uint32_t triangle) { hitTriangle = triangle; }
    // Only this mesh takes part; by default every mesh below the node.
    void setTargetMesh(const OrvoNode* mesh) { m_targetMesh = mesh; }
    void setRay(const QPoint& pixel) { m_pixel = pixel; }
    // Stores the inverse of the matrix that maps world points to the pixels.
    void setInverseMatrix(const QMatrix4x4& windowMatrix) { m_inverseWindowMatrix = windowMatrix.inverted(); }

    // True once a mesh gave a point: the triangle lies in its lists and the
    // ray is not parallel to the plane.
    bool hasHit() const { return m_hit; }
    QVector3D hitPoint() const { return m_hitPoint; }
    QVector3D hitNormal() const { return m_hitNormal; }
    OrvoNode* instance() const { return m_currentInstance; }

    std::uint32_t hitTriangle = 0;

    using OrvoNodeVistor::apply;
    void apply(OrvoSupportData& node) override;
    void apply(OrvoSupportInstance& node) override;
    void apply(OrvoModelData& node) override;
    void apply(OrvoModelInstance& node) override;

private:
    template <typename Vertices, typename Normals, typename Indices>
    void intersect(const OrvoNode& mesh, const Vertices* vertices, const Normals* normals, const Indices* indices);

    QMatrix4x4 m_modelMatrix;
    QMatrix4x4 m_inverseWindowMatrix;
    QVector3D m_hitPoint;
    QVector3D m_hitNormal;
    OrvoNode* m_currentInstance = nullptr;
    const OrvoNode* m_targetMesh = nullptr;
    QPoint m_pixel{-1, -1};
    bool m_hit = false;
};
