/*
 * Answers geometric questions about a mesh independently, with CGAL search trees in double
 * precision. The constructor moves the mesh into world space and builds one tree over all its
 * faces and one over those facing down; the distance and segment queries read these trees.
 * Coverage samples the overhanging faces on a fixed XY grid, drops samples by what lies beneath
 * them, and counts those with a support candidate close by.
 */
#include "SupportOracle.h"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using Point = Kernel::Point_3;
using Triangle = Kernel::Triangle_3;
using Segment = Kernel::Segment_3;
using TriangleList = std::vector<Triangle>;
using Primitive = CGAL::AABB_triangle_primitive<Kernel, TriangleList::const_iterator>;
using Tree = CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>>;

Point point(const QVector3D& v)
{
    return Point(v.x(), v.y(), v.z());
}

// Grid step in X and Y, in world units. A face that lies between grid points gets no sample at
// all.
constexpr double kSampleStep = 0.1;

}  // namespace

// The trees refer to the triangles by iterators into the two vectors, so these must not change
// once inserted. Being declared first, they also outlive the trees on destruction.
struct SupportOracle::Trees
{
    TriangleList all;
    TriangleList downward;
    Tree allTree;
    Tree downwardTree;
};

SupportOracle::SupportOracle(const MeshFileHelpers::IndexedMesh& mesh, const QMatrix4x4& world)
    : m_trees(std::make_unique<Trees>())
{
    // A mirroring transform reverses the winding. Swapping two corners of each triangle below
    // turns the normals back outwards; without it, upward and downward faces would trade places.
    const bool mirrored = world.determinant() < 0;
    for (const QVector3D& v : mesh.vertices)
        m_vertices.push_back(world.map(v));
    // An incomplete last triple is dropped: 7 indices give 2 triangles.
    for (qsizetype t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::array<int, 3> tri{int(mesh.indices[t]), int(mesh.indices[t + 1]), int(mesh.indices[t + 2])};
        if (mirrored)
            std::swap(tri[1], tri[2]);
        m_triangles.push_back(tri);
        const Triangle triangle(point(m_vertices[tri[0]]), point(m_vertices[tri[1]]), point(m_vertices[tri[2]]));
        // Triangles without area stay in m_triangles but not in the trees; coverage skips them by
        // their normal length.
        if (triangle.is_degenerate())
            continue;
        m_trees->all.push_back(triangle);
        const QVector3D n = QVector3D::crossProduct(m_vertices[tri[1]] - m_vertices[tri[0]],
                                                    m_vertices[tri[2]] - m_vertices[tri[0]]);
        if (n.z() < 0)
            m_trees->downward.push_back(triangle);
    }
    // Inserted only after the loop, because a push_back that reallocates would invalidate the
    // iterators held by the trees.
    m_trees->allTree.insert(m_trees->all.begin(), m_trees->all.end());
    m_trees->allTree.accelerate_distance_queries();
    m_trees->downwardTree.insert(m_trees->downward.begin(), m_trees->downward.end());
    m_trees->downwardTree.accelerate_distance_queries();
}

// Defined here, where Trees is complete, as the unique_ptr needs that to delete it.
SupportOracle::~SupportOracle() = default;

// Needs at least one triangle with area, since a distance query on an empty tree is not allowed.
double SupportOracle::distanceToSurface(const QVector3D& p) const
{
    return std::sqrt(m_trees->allTree.squared_distance(point(p)));
}

double SupportOracle::distanceToDownwardFaces(const QVector3D& p) const
{
    if (m_trees->downward.empty())
        return INFINITY;
    return std::sqrt(m_trees->downwardTree.squared_distance(point(p)));
}

// Touching counts as meeting, so a segment that starts on the surface must be moved off it first,
// as coverage does.
bool SupportOracle::segmentMeetsModel(const QVector3D& a, const QVector3D& b) const
{
    return m_trees->allTree.do_intersect(Segment(point(a), point(b)));
}

SupportOracle::Coverage SupportOracle::coverage(const std::vector<QVector3D>& candidates, float overhangCosine,
                                                float touchRadius, float spacing, bool hiddenToo) const
{
    // Candidates binned in XY by the spacing.
    std::unordered_map<long long, std::vector<QVector3D>> bins;
    // Cells are as wide as the spacing, which must be above 0: with spacing 5 the point (12, 7)
    // falls into cell (2, 1). Should two cells share a key, their candidates merely share a bin,
    // and the distance test still sorts them out.
    const auto binKey = [&](double x, double y) {
        return (long long)(std::floor(x / spacing)) * 1000003LL + (long long)(std::floor(y / spacing));
    };
    for (const QVector3D& c : candidates)
        bins[binKey(c.x(), c.y())].push_back(c);
    const auto isCovered = [&](const QVector3D& s) {
        const long long bx = (long long)std::floor(s.x() / spacing);
        const long long by = (long long)std::floor(s.y() / spacing);
        // A candidate within one spacing lies in the same cell or a neighbouring one, so nine
        // cells suffice.
        for (long long dx = -1; dx <= 1; ++dx) {
            for (long long dy = -1; dy <= 1; ++dy) {
                const auto found = bins.find((bx + dx) * 1000003LL + (by + dy));
                if (found == bins.end())
                    continue;
                for (const QVector3D& c : found->second) {
                    const double xy = std::hypot(double(c.x() - s.x()), double(c.y() - s.y()));
                    // The height may differ by twice the spacing: with spacing 5, up to 5 sideways
                    // and up to 10 in z.
                    if (xy <= spacing && std::fabs(double(c.z() - s.z())) <= 2.0 * spacing)
                        return true;
                }
            }
        }
        return false;
    };
    double zMin = INFINITY;
    for (const QVector3D& v : m_vertices)
        zMin = std::min(zMin, double(v.z()));

    Coverage result;
    for (const auto& tri : m_triangles) {
        const QVector3D a = m_vertices[tri[0]];
        const QVector3D b = m_vertices[tri[1]];
        const QVector3D c = m_vertices[tri[2]];
        const QVector3D n = QVector3D::crossProduct(b - a, c - a);
        // The quotient is the cosine between the normal and straight down: 1 for a level ceiling,
        // about 0.71 at 45 degrees, 0 for a wall. Faces below the limit are skipped.
        if (!(n.length() > 0) || -n.z() / n.length() < overhangCosine)
            continue;
        // Rounds up to a multiple of the step, so 0.23 starts at 0.3 and all faces share one grid.
        const double x0 = std::ceil(std::min({a.x(), b.x(), c.x()}) / kSampleStep) * kSampleStep;
        const double x1 = std::max({a.x(), b.x(), c.x()});
        const double y0 = std::ceil(std::min({a.y(), b.y(), c.y()}) / kSampleStep) * kSampleStep;
        const double y1 = std::max({a.y(), b.y(), c.y()});
        for (double x = x0; x <= x1; x += kSampleStep) {
            for (double y = y0; y <= y1; y += kSampleStep) {
                // Barycentric coordinates in XY.
                const double d = double(b.x() - a.x()) * (c.y() - a.y()) - double(c.x() - a.x()) * (b.y() - a.y());
                // Weights of b and c, with a taking the rest. Dividing by the signed d makes the
                // winding irrelevant. Points on an edge are inside, so one on a shared edge can
                // count for both faces.
                const double u = ((x - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (y - a.y())) / d;
                const double v = ((b.x() - a.x()) * (y - a.y()) - (x - a.x()) * (b.y() - a.y())) / d;
                if (u < 0 || v < 0 || u + v > 1)
                    continue;
                const QVector3D s(float(x), float(y), float(a.z() + u * (b.z() - a.z()) + v * (c.z() - a.z())));
                // Surface no higher than the touch radius above z 0 is left out.
                if (!(s.z() > touchRadius))
                    continue;
                // Starts 0.001 below the face so as not to hit the face itself, and ends 1 below
                // the lowest vertex, so any part of the model underneath hides the sample.
                if (!hiddenToo &&
                    segmentMeetsModel(s - QVector3D(0, 0, 1e-3f), QVector3D(s.x(), s.y(), float(zMin - 1.0))))
                    continue;
                // Hidden ones too, but not where the model stands right under
                // the face (the foot of a wall it hangs from): that rests on it.
                if (hiddenToo && segmentMeetsModel(s - QVector3D(0, 0, 1e-3f), s - QVector3D(0, 0, touchRadius)))
                    continue;
                // The counts cover every sample, while the list of uncovered points stops at 50;
                // the full number missing is samples minus covered.
                ++result.samples;
                if (isCovered(s))
                    ++result.covered;
                else if (result.uncovered.size() < 50)
                    result.uncovered.push_back(s);
            }
        }
    }
    return result;
}
