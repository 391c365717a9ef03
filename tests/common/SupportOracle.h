#pragma once

#include "MeshFileHelpers.h"

#include <QMatrix4x4>
#include <QVector3D>

#include <memory>
#include <vector>

// Exact answers about one placed mesh for the support tests: distances to
// its surface, whether a segment meets it, and how much of its overhang a set
// of candidate points covers.
class SupportOracle
{
public:
    struct Coverage
    {
        long samples = 0;
        long covered = 0;
        std::vector<QVector3D> uncovered;
        double share() const { return samples ? double(covered) / double(samples) : 1.0; }
    };

    // The mesh placed by the matrix (a mirroring matrix reverses the winding).
    SupportOracle(const MeshFileHelpers::IndexedMesh& mesh, const QMatrix4x4& world);
    ~SupportOracle();

    double distanceToSurface(const QVector3D& p) const;
    // Distance to the faces that look down (normal z below 0).
    double distanceToDownwardFaces(const QVector3D& p) const;
    bool segmentMeetsModel(const QVector3D& a, const QVector3D& b) const;

    // The critical area: every face that looks down by at least
    // `overhangCosine`, sampled every 0.1 mm in XY above z = touchRadius, and
    // (unless `hiddenToo`) seen from below; with `hiddenToo`, every such
    // sample but those with the model closer than touchRadius under them.
    // A sample is covered when a candidate lies within `spacing` of it in XY
    // and 2 x spacing in z.
    Coverage coverage(const std::vector<QVector3D>& candidates, float overhangCosine, float touchRadius,
                      float spacing, bool hiddenToo) const;

    const std::vector<QVector3D>& vertices() const { return m_vertices; }

private:
    struct Trees;
    std::vector<QVector3D> m_vertices;
    std::vector<std::array<int, 3>> m_triangles;
    std::unique_ptr<Trees> m_trees;
};
