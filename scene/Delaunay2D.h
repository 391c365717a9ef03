#pragma once

#include <QList>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

// A point of the tray plane. Callers may triangulate their own point type: any
// type with float members x and y, compared by those only, carrying whatever
// else it holds into the triangles and edges.
struct DelaunayPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

template <typename P = DelaunayPoint>
struct DelaunayEdge
{
    P v;
    P w;
    bool bad = false;
};

// Corners counter-clockwise; e0 = (p0, p1), e1 = (p1, p2), e2 = (p2, p0).
template <typename P = DelaunayPoint>
struct DelaunayTriangle
{
    P p0;
    P p1;
    P p2;
    DelaunayEdge<P> e0;
    DelaunayEdge<P> e1;
    DelaunayEdge<P> e2;
    bool bad = false;
};

template <typename P = DelaunayPoint>
struct Delaunay2D
{
    QList<DelaunayTriangle<P>> triangles;
    // The three edges of every triangle, triangle after triangle: inner edges twice.
    QList<DelaunayEdge<P>> edges;
    QList<P> points;
};

// |x - y| <= FLT_EPSILON * |x + y| * ulp, or closer than FLT_MIN.
inline bool almostEqual(float x, float y, int ulp)
{
    const float d = std::fabs(x - y);
    return d <= FLT_EPSILON * std::fabs(x + y) * float(ulp) || d < FLT_MIN;
}

template <typename P>
bool almostEqual(const P& a, const P& b, int ulp)
{
    return almostEqual(a.x, b.x, ulp) && almostEqual(a.y, b.y, ulp);
}

namespace detail {

// Delaunay triangles of the points (x, y pairs, inserted in their order) as
// counter-clockwise triples of input positions. Exact predicates, so co-circular
// grids and near-collinear feet triangulate soundly. Repeated positions and
// non-finite points are corners of no triangle.
std::vector<std::array<int, 3>> delaunayTriangleIndices(const std::vector<std::array<float, 2>>& points);

}  // namespace detail

// Triangulates the points; the triangles cover their convex hull. Points on one
// line, and an empty list, give no triangle.
template <typename P>
Delaunay2D<P> delaunay2D(const QList<P>& points)
{
    Delaunay2D<P> result;
    result.points = points;
    std::vector<std::array<float, 2>> xy;
    xy.reserve(std::size_t(points.size()));
    for (const P& p : points)
        xy.push_back({p.x, p.y});
    const std::vector<std::array<int, 3>> corners = detail::delaunayTriangleIndices(xy);
    result.triangles.reserve(qsizetype(corners.size()));
    result.edges.reserve(qsizetype(corners.size() * 3));
    for (const std::array<int, 3>& c : corners) {
        DelaunayTriangle<P> t;
        t.p0 = points[c[0]];
        t.p1 = points[c[1]];
        t.p2 = points[c[2]];
        t.e0 = DelaunayEdge<P>{t.p0, t.p1, false};
        t.e1 = DelaunayEdge<P>{t.p1, t.p2, false};
        t.e2 = DelaunayEdge<P>{t.p2, t.p0, false};
        result.edges.append(t.e0);
        result.edges.append(t.e1);
        result.edges.append(t.e2);
        result.triangles.append(t);
    }
    return result;
}
