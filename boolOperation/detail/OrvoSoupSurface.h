// A triangle soup made one oriented surface by index work alone, for the
// soups the kernel's soup repair and orientation would only tidy: equal
// points merged into the first of them, points no triangle uses left out,
// triangles that repeat the corners of an earlier one (in any order or
// winding) dropped, each connected piece turned to agree with its first
// triangle, and a vertex whose triangles form more than one fan split into
// one vertex per fan. A soup that needs more (an edge on three triangles, a
// piece that cannot be oriented) is refused: the kernel's repair would cut
// it apart, so it takes that path.
#pragma once

#include <QList>
#include <QVector3D>

#include <array>
#include <cstdint>
#include <vector>

class OrvoSoupSurface
{
public:
    using Triangle = std::array<std::uint32_t, 3>;

    // Triangles with two corners at one point are left out first.
    bool build(const QList<QVector3D>& vertices, const QList<unsigned int>& indices);

    // The kept points in their order, and the triangles over them, oriented.
    const std::vector<QVector3D>& points() const { return m_points; }
    const std::vector<Triangle>& triangles() const { return m_triangles; }
    // Per corner c, the corner of the other triangle on the edge from corner c
    // to the next one of its triangle, or -1 on an open edge.
    const std::vector<std::int32_t>& twins() const { return m_twin; }

    // The open loops, each as its vertices in the order the kernel walks a
    // hole's border (against the winding of the triangles along it), in the
    // order of their first open edge.
    std::vector<std::vector<std::uint32_t>> openLoops() const;

    // For each loop, the triangles that have a corner on it, ascending.
    std::vector<std::vector<std::uint32_t>> trianglesTouching(
        const std::vector<std::vector<std::uint32_t>>& loops) const;

private:
    bool mergePoints(const QList<QVector3D>& vertices, const QList<unsigned int>& indices);
    bool pairEdges();
    bool orient();
    void fanFrom(std::uint32_t corner, std::vector<std::uint32_t>& fan) const;
    void splitPinchedVertices();
    void keepAlive();

    std::vector<QVector3D> m_points;
    std::vector<Triangle> m_triangles;
    std::vector<char> m_dropped;        // a repeat of an earlier triangle
    std::vector<std::int32_t> m_twin;   // per corner edge (corner k to k+1): the other triangle's edge, or -1
    std::vector<char> m_sameWay;        // that edge runs the same way (one of the two must turn)
};
