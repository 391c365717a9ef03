#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QColor>
#include <QList>
#include <QMatrix4x4>
#include <QPoint>
#include <QVector3D>

#include <cstdint>

class OrvoModelInstance;

// The stroke of 3D text on a model: the surface points under two sample
// pixels, then the horizontal section of the surface at the first point's
// height, walked from the first sample's triangle across its neighbours. The
// stroke holds the two sample hits first, then the section points, each with
// its surface normal.
class OrvoTriangleIntersectFor3DVistor : public OrvoNodeVistor
{
public:
    // At most this many section steps: a stroke never exceeds 302 points.
    static constexpr int kMaxSteps = 300;

    OrvoTriangleIntersectFor3DVistor();
    ~OrvoTriangleIntersectFor3DVistor() override;

    void setColor(const QColor& color) { m_triangle = codeOf(color); }
    void setSecondColor(const QColor& color) { m_secondTriangle = codeOf(color); }
    // The triangles themselves, for codes a colour cannot carry.
    void setTriangles(std::uint32_t first, std::uint32_t second)
    {
        m_triangle = first;
        m_secondTriangle = second;
    }
    // Only this mesh takes part; by default every mesh below the node.
    void setTargetMesh(const OrvoNode* mesh) { m_targetMesh = mesh; }
    void setRay(const QPoint& pixel) { m_pixel = pixel; }
    void setSecondRay(const QPoint& pixel) { m_secondPixel = pixel; }
    void setInverseMatrix(const QMatrix4x4& windowMatrix) { m_inverseWindowMatrix = windowMatrix.inverted(); }

    QVector3D hitPoint() const { return m_hitPoint; }
    QList<QVector3D> strokePoints() const { return m_strokePoints; }
    QList<QVector3D> strokeNormals() const { return m_strokeNormals; }

    static std::uint32_t codeOf(const QColor& color)
    {
        return std::uint32_t(color.blue()) * 65536u + std::uint32_t(color.green()) * 256u + std::uint32_t(color.red());
    }

    using OrvoNodeVistor::apply;
    void apply(OrvoSupportData& node) override;
    void apply(OrvoSupportInstance& node) override;
    void apply(OrvoModelData& node) override;
    void apply(OrvoModelInstance& node) override;

private:
    bool sampleHit(std::uint32_t triangle, const QPoint& pixel, const QList<QVector3D>& vertices,
                   const QList<QVector3D>& normals, const QList<unsigned int>& indices, QVector3D& point,
                   QVector3D& normal) const;
    void walkSection(const OrvoModelData& mesh);

    QMatrix4x4 m_modelMatrix;
    QMatrix4x4 m_inverseWindowMatrix;
    QVector3D m_hitPoint;
    QVector3D m_secondHitPoint;
    QVector3D m_hitNormal;
    QVector3D m_secondHitNormal;
    OrvoModelInstance* m_currentInstance = nullptr;
    const OrvoNode* m_targetMesh = nullptr;
    QPoint m_pixel{-1, -1};
    QPoint m_secondPixel{-1, -1};
    QList<QVector3D> m_strokePoints;
    QList<QVector3D> m_strokeNormals;
    std::uint32_t m_triangle = 0;
    std::uint32_t m_secondTriangle = 0;
    int m_mirrorFlags = 0;
};
