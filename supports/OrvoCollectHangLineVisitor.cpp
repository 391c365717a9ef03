/*
 * Finds the lowest vertices of a mesh's underside and lays support points on them and along the
 * downward creases that rise from them. Applying it to an instance stores that instance for its
 * mirror flags and traverses on to the mesh. There a walk downhill starts from the faces in turn,
 * sharing one table of visited half-edges, and the minima found are turned into points afterwards.
 * Heights come from the world points given at construction, which must be indexed like the mesh's
 * vertices.
 */
#include "supports/OrvoCollectHangLineVisitor.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "supports/OrvoSupportParam.h"
#include "supports/detail/OrvoSupportsLog.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr float kLevelUnset = FLT_MAX;
constexpr float kFlat = FLT_EPSILON;
// Largest number of points one edge may carry; a spacing tiny beside the edge
// would otherwise overflow the count.
constexpr float kMaxEdgeCount = 1.0e6f;
// Steps of the walk between two looks at the cancel flag.
constexpr std::uint64_t kHangLinePoll = 1 << 13;

bool finite(const QVector3D& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

}  // namespace

OrvoCollectHangLineVisitor::OrvoCollectHangLineVisitor(QList<QVector3D> worldPoints)
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
    , m_worldPoints(std::move(worldPoints))
{
}

void OrvoCollectHangLineVisitor::apply(OrvoModelInstance& instance)
{
    m_instance = &instance;
    traverse(instance);
}

// Reads the flag on every 8192nd call to keep the walk cheap. Once a cancel is seen it sticks, so
// the loops above this call end as well.
bool OrvoCollectHangLineVisitor::stopped()
{
    if (!m_cancelled && m_cancel && ++m_steps % kHangLinePoll == 0)
        m_cancelled = m_cancel->load() != 0;
    return m_cancelled;
}

// Three steps of next must lead back to h, so just closed triangles with usable corners pass.
// Callers check this before they read points.
bool OrvoCollectHangLineVisitor::validFace(int h) const
{
    int g = h;
    for (int k = 0; k < 3; ++k) {
        if (!validHalfEdge(g) || !validVertex(target(g)) || !finite(point(g)))
            return false;
        g = next(g);
    }
    return g == h;
}

void OrvoCollectHangLineVisitor::apply(OrvoModelData& mesh)
{
    const QSharedPointer<OrvoModelData::EdgeTopology> edges = mesh.getEdgeTopologyShared();
    const QSharedPointer<OrvoModelData::FaceArray> faces = mesh.getFaceArrayShared();
    if (!edges || !faces || edges->empty() || faces->empty())
        return;
    m_edges = edges.data();
    m_mirrored = m_instance && OrvoModelInstance::reversesWinding(m_instance->getMirrorFlags());
    m_visited.assign(edges->size(), false);

    QList<Minimum> minima;
    int skipped = 0;
    for (unsigned int entry : std::as_const(*faces)) {
        if (stopped())
            break;
        const int s = int(entry);
        if (entry > unsigned(INT32_MAX) || !validFace(s)) {
            ++skipped;
            continue;
        }
        QSet<int> region;
        float level = kLevelUnset;
        Minimum result{0, 0};
        if (descendToMinimum(s, region, level, result))
            minima.append(result);
    }
    if (skipped)
        qCWarning(lcSupports) << "Overhang edges: skipped" << skipped << "faces with bad indices or corners";

    const float spacing = m_spacingSet ? m_spacing : OrvoSupportParam::instance()->spacing();
    for (const Minimum& minimum : std::as_const(minima)) {
        if (stopped())
            break;
        addEdgePoints(minimum, spacing);
    }
    // The raw pointer is valid while the local shared pointer lives, so it must not outlast this
    // call.
    m_edges = nullptr;
    m_visited.clear();
}

// Takes the face's lowest corner and crosses the edge leaving it, which turns the walk around that
// vertex. A lower corner restarts the region: after level 3, a face with a corner at 2 begins a
// new one. Coming back to a face of the region means the vertex has been circled, and fanTest()
// decides. An open edge or a face visited outside the region ends the walk without a result.
bool OrvoCollectHangLineVisitor::descendToMinimum(int start, QSet<int>& region, float& level, Minimum& result)
{
    int h = start;
    // Each pass enters an unvisited face, so the walk ends after at most one
    // pass per face.
    for (;;) {
        if (stopped() || !validFace(h))
            return false;
        const int h1 = next(h);
        const int h2 = next(h1);
        if (m_visited[std::size_t(h)] && level == kLevelUnset)
            return false;
        const int corner[3] = {h, h1, h2};
        const float z[3] = {point(h).z(), point(h1).z(), point(h2).z()};
        m_visited[std::size_t(h)] = m_visited[std::size_t(h1)] = m_visited[std::size_t(h2)] = true;
        if (std::fabs(z[0] - z[1]) < kFlat && std::fabs(z[0] - z[2]) < kFlat)
            return false;
        // On a tie the later corner wins: heights 2, 2, 5 pick corner 1, and 2, 5, 2 pick corner
        // 2.
        int k = 2;
        if (z[0] < z[1] && z[0] < z[2])
            k = 0;
        else if (z[1] <= z[0] && z[1] < z[2])
            k = 1;
        const int w = corner[k];
        const float t = z[k];
        const int a = next(w);
        if (level == kLevelUnset) {
            level = t;
            result = {target(w), w};
        }
        const int d = twin(a);
        if (!validHalfEdge(d))
            return false;
        if (m_visited[std::size_t(d)]) {
            if (region.isEmpty() || !region.contains(d) || !fanTest(w, level))
                return false;
            level = t;
            result = {target(w), w};
            return true;
        }
        if (t < level) {
            region = {h, h1, h2};
            level = t;
        } else {
            region.insert(h);
            region.insert(h1);
            region.insert(h2);
        }
        h = d;
    }
}

// Sums twice the signed plan area of the faces around the vertex. A triangle (0,0), (1,0), (0,1),
// which faces up, adds -1, so a fan facing up overall is refused, as is one with a level face at
// this height.
bool OrvoCollectHangLineVisitor::fanTest(int w, float level) const
{
    double sum = 0.0;
    int g = w;
    // A broken fan that never returns to w ends after one lap of the table.
    for (std::size_t steps = 0; steps <= m_edges->size(); ++steps) {
        if (!validFace(g))
            break;
        const QVector3D& p = point(g);
        const QVector3D& q = point(next(g));
        const QVector3D& r = point(next(next(g)));
        if (std::fabs(p.z() - level) < kFlat && std::fabs(q.z() - level) < kFlat && std::fabs(r.z() - level) < kFlat)
            return false;
        sum += double((q.y() - p.y()) * (r.x() - p.x()) - (q.x() - p.x()) * (r.y() - p.y()));
        g = twin(next(g));
        if (g == -1 || g == w)
            break;
    }
    if (m_mirrored)
        sum = -sum;
    return !(sum < 0.0);
}

void OrvoCollectHangLineVisitor::addEdgePoints(const Minimum& minimum, float spacing)
{
    const QVector3D from = m_worldPoints[minimum.vertex];
    auto lowest = spOrvoFacePoint::create();
    lowest->position = from;
    lowest->normal = QVector3D(0.0f, 0.0f, -1.0f);
    m_hangPoints.append(lowest);
    // The lowest point is already stored, so an unusable spacing costs just the points along the
    // edges.
    if (!(spacing > 0.0f) || !std::isfinite(spacing))
        return;
    int g = minimum.halfEdge;
    for (std::size_t steps = 0; steps <= m_edges->size(); ++steps) {
        if (!validFace(g))
            return;
        const int n = next(g);
        const int gTwin = twin(n);
        if (!addCreasePoints(n, from, spacing))
            return;
        if (gTwin == -1 || gTwin == minimum.halfEdge || !validHalfEdge(gTwin))
            return;
        g = gTwin;
    }
}

// Returns false at an open edge, which ends the caller's turn around the vertex; an edge that
// merely gets no points returns true.
bool OrvoCollectHangLineVisitor::addCreasePoints(int n, const QVector3D& from, float spacing)
{
    const QVector3D to = point(n);
    const QVector3D edge = to - from;
    const float length = float(std::sqrt(double(edge.x()) * edge.x() + double(edge.y()) * edge.y() +
                                         double(edge.z()) * edge.z()));
    if (!(length > spacing))
        return true;
    const QVector3D dir = edge.normalized();
    const int gTwin = twin(n);
    if (gTwin == -1)
        return false;
    if (!validFace(gTwin))
        return true;
    const QVector3D q1 = point(next(n));
    const QVector3D q2 = point(next(gTwin));
    // The factors are swapped between the two products, so that both normals point to the same
    // side of the surface.
    QVector3D n1 = QVector3D::crossProduct(dir, q1 - from);
    QVector3D n2 = QVector3D::crossProduct(q2 - from, dir);
    if (m_mirrored) {
        n1 = -n1;
        n2 = -n2;
    }
    n1.normalize();
    n2.normalize();
    if (!(n1.z() + n2.z() < -0.01f))
        return true;
    const float angle = std::acos(QVector3D::dotProduct(n1, n2)) + FLT_EPSILON;
    // Nearly coplanar faces form no crease, and faces folded back on each other are left out. A
    // NaN angle fails the test too.
    if (!(std::fabs(angle - 3.1415926535f) > 0.05f && angle > 0.05f))
        return true;
    const float tilt = std::acos(dir.z());
    if (!(tilt > 0.785398163375f))
        return true;
    // Divides the horizontal run by the spacing: length 10 at 60 degrees from vertical with
    // spacing 2 gives 8.66 / 2, rounded up to 5. Four points follow at fifths of the edge, without
    // its ends.
    const float countF = std::ceil(std::sin(tilt) * length / spacing);
    if (!(countF < kMaxEdgeCount))
        return true;
    const int count = int(countF);
    for (int i = 1; i < count; ++i) {
        auto p = spOrvoFacePoint::create();
        p->position = from + float(double(i) / double(count)) * edge;
        p->normal = n1 + n2;
        m_hangPoints.append(p);
    }
    return true;
}
