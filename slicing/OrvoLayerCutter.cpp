/*
 * Cuts triangle meshes with a stack of horizontal planes and gives back each plane's contours as
 * ordered polygons. buildSlabs has to run first, because it sets the planes and slabs that the
 * other steps index into; then, for one mesh at a time, bucketEdges sorts the half-edges into
 * slabs and cutMesh cuts slab by slab. Within a slab, fillCrossings lists the half-edges that
 * cross each plane, and traceLayer starts a Walk at those not yet used. The walks of a layer share
 * the m_used flags held by the cutter, and traceLayer resets them before the next layer. One
 * cutter therefore handles one mesh on one thread at a time.
 */
#include "slicing/OrvoLayerCutter.h"

#include "core/OrvoProgressHandler.h"

#include <algorithm>
#include <cmath>

namespace {

// Two consecutive cut points closer than this on both axes keep only the first.
constexpr double kMergeDistance = 0.03;

// Reports p as stage progress when it has grown by more than a hundredth.
class ProgressStep
{
public:
    explicit ProgressStep(OrvoProgressHandler* handler) : m_handler(handler) {}
    void report(float p)
    {
        // m_last starts at 0 in each new object. Values of 0.005, 0.012 and 0.02 pass on only
        // 0.012, since 0.02 is just 0.008 further.
        if (m_handler && p - m_last > 0.01f) {
            m_handler->setStageProgress(p);
            m_last = p;
        }
    }

private:
    OrvoProgressHandler* m_handler;
    float m_last = 0.0f;
};

}  // namespace

// One walk along the cut of one plane, from a start half-edge in both
// directions; see traceLayer.
class OrvoLayerCutter::Walk
{
public:
    // Keeps references to the cutter, the mesh and its topology, so the topology must not be null
    // and all three must outlive the walk.
    Walk(OrvoLayerCutter& cutter, const OrvoSliceCutEntry& mesh, double z, bool reversed)
        : m_cutter(cutter), m_mesh(mesh), m_records(*mesh.topology), m_z(z), m_zf(float(z)), m_reversed(reversed)
    {
    }

    // The contour that starts at e (unused, crossing the plane); empty when
    // it gives fewer than two points.
    QPolygonF trace(int e);

private:
    bool valid(int h) const { return h >= 0 && std::size_t(h) < m_records.size(); }
    bool used(int h) const { return m_cutter.m_used[std::size_t(h)] != 0; }
    // Each mark is also listed, so that traceLayer can undo a layer by visiting the touched
    // half-edges instead of the whole mesh.
    void mark(int h)
    {
        m_cutter.m_used[std::size_t(h)] = 1;
        m_cutter.m_marked.push_back(h);
    }
    bool crosses(int h, bool upward) const;
    QPointF cutPoint(int h) const;
    // The half-edge of current's triangle that leaves the plane the walk's way, or -1.
    int step(int current, bool upward) const;
    void insert(const QPointF& p, bool atBack);
    QPolygonF canonicalLoop(bool forward) const;

    OrvoLayerCutter& m_cutter;
    const OrvoSliceCutEntry& m_mesh;
    const std::vector<OrvoEdgeRecord>& m_records;
    const double m_z;
    // Crossing tests use the double height, while the interpolation runs in the single precision
    // of the vertices.
    const float m_zf;
    const bool m_reversed;
    QPolygonF m_polygon;
    QPolygonF m_loop;  // the cut points in walk order, unmerged, until the walk first turns
};

// The test is half-open: an end exactly on the plane counts as below it. At height 1.0, an edge
// from 1.0 to 2.0 crosses and one from 0.0 to 1.0 does not. A triangle thus has either no crossing
// half-edge or exactly one rising and one falling, which is what lets step find a single way out.
bool OrvoLayerCutter::Walk::crosses(int h, bool upward) const
{
    Ends ends;
    if (!m_cutter.endsOf(m_mesh, h, ends))
        return false;
    const double zo = ends.origin->z();
    const double zt = ends.target->z();
    return upward ? (zo <= m_z && m_z < zt) : (zt <= m_z && m_z < zo);
}

// Needs a half-edge that crosses the plane: its ends then exist and differ in height, so the
// division is by a non-zero number. With ends (0,0,1) and (4,2,3) and the plane at 2, t is 0.5 and
// the point is (2,1).
QPointF OrvoLayerCutter::Walk::cutPoint(int h) const
{
    Ends ends;
    m_cutter.endsOf(m_mesh, h, ends);
    // From the lower end up, whichever way the half-edge runs: both half-edges
    // of an edge, and a mesh and its reversed twin, cut at the same point.
    const bool rising = ends.origin->z() < ends.target->z();
    const QVector3D& lo = rising ? *ends.origin : *ends.target;
    const QVector3D& hi = rising ? *ends.target : *ends.origin;
    const float t = (m_zf - lo.z()) / (hi.z() - lo.z());
    return QPointF(lo.x() + (hi.x() - lo.x()) * t, lo.y() + (hi.y() - lo.y()) * t);
}

int OrvoLayerCutter::Walk::step(int current, bool upward) const
{
    const int first = m_records[std::size_t(current)].next;
    if (!valid(first))
        return -1;
    if (crosses(first, upward))
        return first;
    // Comparing with current catches a broken ring of two half-edges, where the walk would
    // otherwise leave through the one it came in by.
    const int second = m_records[std::size_t(first)].next;
    if (valid(second) && second != current && crosses(second, upward))
        return second;
    return -1;
}

// A closed contour no longer depends on where its walk began: in its own
// orientation it starts at its lowest point (by x, then y), runs round once
// back to that point, and close cut points merge along the way.
QPolygonF OrvoLayerCutter::Walk::canonicalLoop(bool forward) const
{
    qsizetype n = m_loop.size();
    // The walk closed on the twin of its first half-edge: the same cut point.
    if (n > 1 && m_loop.constLast() == m_loop.constFirst())
        --n;
    const auto lower = [](const QPointF& a, const QPointF& b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    };
    const qsizetype start = std::min_element(m_loop.begin(), m_loop.begin() + n, lower) - m_loop.begin();
    QPolygonF polygon;
    polygon.reserve(n + 1);
    // The index i runs up to n inclusive so that the start comes round again. With n = 4 and start
    // = 1, forward visits 1 2 3 0 1 and backward 1 0 3 2 1.
    for (qsizetype i = 0; i <= n; ++i) {
        const qsizetype k = forward ? (start + i) % n : (start - i % n + n) % n;
        const QPointF& p = m_loop[k];
        if (!polygon.isEmpty() && std::abs(p.x() - polygon.constLast().x()) <= kMergeDistance &&
            std::abs(p.y() - polygon.constLast().y()) <= kMergeDistance)
            continue;
        polygon.append(p);
    }
    if (polygon.size() < 2)
        return {};
    return polygon;
}

// Compares only with the end being extended, so the polygon must already hold a point. A merged
// point is dropped, yet the walk still moves on past its half-edge.
void OrvoLayerCutter::Walk::insert(const QPointF& p, bool atBack)
{
    const QPointF& end = atBack ? m_polygon.constLast() : m_polygon.constFirst();
    if (std::abs(p.x() - end.x()) <= kMergeDistance && std::abs(p.y() - end.y()) <= kMergeDistance)
        return;
    if (atBack)
        m_polygon.append(p);
    else
        m_polygon.prepend(p);
}

// Each round leaves the current triangle through the half-edge of the opposite direction and
// enters the neighbour through that one's twin. If the links run out before the walk is back at e,
// it continues once from e's twin and extends the other end of the same polygon.
QPolygonF OrvoLayerCutter::Walk::trace(int e)
{
    Ends ends;
    m_cutter.endsOf(m_mesh, e, ends);
    bool up = ends.origin->z() > ends.target->z();
    // A falling start on an unreversed mesh appends its points and a rising start prepends them,
    // so the orientation does not depend on which half-edge began the walk. A reversed mesh swaps
    // the two.
    const bool firstAtBack = up != m_reversed;
    mark(e);
    m_polygon = QPolygonF{cutPoint(e)};
    m_loop = m_polygon;
    bool turned = false;
    int current = e;
    for (;;) {
        bool closed = false;
        // Walk until the contour closes or a link ends it.
        for (;;) {
            const int f = step(current, up);
            if (f < 0 || used(f))
                break;
            const QPointF p = cutPoint(f);
            insert(p, up != m_reversed);
            if (!turned)
                m_loop.append(p);
            mark(f);
            current = m_records[std::size_t(f)].twin;
            if (current == e) {
                closed = true;
                break;
            }
            // A missing, already used or wrongly directed twin ends this direction. The direction
            // test also keeps a mismatched link from leading the walk into a triangle that the
            // plane does not cut.
            if (!valid(current) || used(current) || !crosses(current, !up))
                break;
            mark(current);
        }
        if (closed)
            return canonicalLoop(firstAtBack);
        // The links may end although the points have met again; such a contour needs no second
        // direction.
        if (m_polygon.size() > 2 && fuzzyEqual(m_polygon.constFirst(), m_polygon.constLast()))
            break;
        if (turned)
            break;
        // No second point was gained, perhaps because e lies at the end of an open strip. The walk
        // gives up here, and traceLayer frees e so that a walk from elsewhere can still pass
        // through it.
        if (m_polygon.size() <= 1)
            return {};
        if (fuzzyEqual(m_polygon.constFirst(), m_polygon.constLast()))
            break;
        // Open so far: go the other way from the start.
        turned = true;
        // Flipping the direction also flips the end at which insert adds points, so both halves
        // form one continuous chain through the start.
        up = !up;
        current = m_records[std::size_t(e)].twin;
        if (!valid(current) || !crosses(current, !up))
            break;
    }
    if (m_polygon.size() < 2)
        return {};
    return m_polygon;
}

OrvoLayerCutter::OrvoLayerCutter(const std::atomic<bool>* cancel)
    : m_cancel(cancel)
{
}

void OrvoLayerCutter::clear()
{
    m_slabBounds.clear();
    m_layerHeights.clear();
    m_layerBuckets.clear();
    m_edgeBuckets.clear();
    m_crossings.clear();
    // Swapping with an empty vector releases the memory, which clear() alone would keep.
    std::vector<std::uint8_t>().swap(m_used);
    m_marked.clear();
}

void OrvoLayerCutter::buildSlabs(double thickness, double maxZ)
{
    clear();
    // Written as a negation so that an undefined thickness is refused too; the cutter is then left
    // without planes or slabs.
    if (!(thickness > 0.0))
        return;
    for (double b = thickness / 2.0; b < maxZ; b += 1.0)
        m_slabBounds.push_back(b);
    for (double z = thickness / 2.0; maxZ > z; z += thickness)
        m_layerHeights.push_back(z);
    m_layerBuckets.assign(m_slabBounds.size(), {});
    m_edgeBuckets.assign(m_slabBounds.size(), {});
    if (m_slabBounds.empty())
        return;
    const int last = int(m_slabBounds.size()) - 1;
    for (int i = 0; i < int(m_layerHeights.size()); ++i) {
        const double z = m_layerHeights[std::size_t(i)];
        // The truncated height is only a first guess, which the two loops correct against the real
        // bounds. With thickness 0.5 and maxZ 2 the bounds are 0.25 and 1.25; the layer at 1.25
        // guesses slab 0 and moves up to slab 1. Layers 0 and 1 end up in slab 0, layers 2 and 3
        // in slab 1.
        int s = std::min(last, int(std::trunc(std::max(0.0, z - thickness))));
        while (s < last && m_slabBounds[std::size_t(s + 1)] <= z)
            ++s;
        while (s > 0 && m_slabBounds[std::size_t(s)] > z)
            --s;
        m_layerBuckets[std::size_t(s)].push_back(i);
    }
}

int OrvoLayerCutter::slabOfLayer(int layer) const
{
    for (std::size_t s = 0; s < m_layerBuckets.size(); ++s) {
        const auto& bucket = m_layerBuckets[s];
        if (std::find(bucket.begin(), bucket.end(), layer) != bucket.end())
            return int(s);
    }
    return -1;
}

// A record names only the vertex it points to, so the origin is read from the previous half-edge,
// reached as next of next in a triangle. The caller must pass an h within range; the links and
// vertex numbers are checked here. The pointers lead into the mesh's own vertex list.
bool OrvoLayerCutter::endsOf(const OrvoSliceCutEntry& mesh, int h, Ends& ends) const
{
    const std::vector<OrvoEdgeRecord>& records = *mesh.topology;
    const QList<QVector3D>& vertices = *mesh.vertices;
    const std::size_t count = records.size();
    const OrvoEdgeRecord& edge = records[std::size_t(h)];
    if (edge.next < 0 || std::size_t(edge.next) >= count)
        return false;
    const int previous = records[std::size_t(edge.next)].next;
    if (previous < 0 || std::size_t(previous) >= count)
        return false;
    const int origin = records[std::size_t(previous)].vertex;
    const int target = edge.vertex;
    if (origin < 0 || target < 0 || origin >= vertices.size() || target >= vertices.size())
        return false;
    ends.origin = &vertices[origin];
    ends.target = &vertices[target];
    // An infinite or undefined height has no cut point.
    return std::isfinite(ends.origin->z()) && std::isfinite(ends.target->z());
}

// The last slab whose bound is at or below value, or slab 0 if there is none. Bounds lie 1 apart,
// so truncation lands close by. There must be at least one slab.
int OrvoLayerCutter::slabAtOrBelow(double value) const
{
    const int last = int(m_slabBounds.size()) - 1;
    int s = int(std::clamp(std::trunc(value), 0.0, double(last)));
    while (s < last && m_slabBounds[std::size_t(s + 1)] <= value)
        ++s;
    while (s > 0 && m_slabBounds[std::size_t(s)] > value)
        --s;
    return s;
}

// Strict counterpart for an edge's upper end, because a plane at that height is not crossed. With
// bounds 0.25 and 1.25, an edge from 0.75 to 1.25 goes into slab 0 only.
int OrvoLayerCutter::lastSlabBelow(double value) const
{
    const int last = int(m_slabBounds.size()) - 1;
    int s = int(std::clamp(std::trunc(value), 0.0, double(last)));
    while (s < last && m_slabBounds[std::size_t(s + 1)] < value)
        ++s;
    while (s > 0 && !(m_slabBounds[std::size_t(s)] < value))
        --s;
    return s;
}

bool OrvoLayerCutter::bucketEdges(const OrvoSliceCutEntry& mesh, OrvoProgressHandler* progress, int j, int n)
{
    for (auto& bucket : m_edgeBuckets)
        bucket.clear();
    if (m_slabBounds.empty() || !mesh.topology || !mesh.vertices)
        return !cancelled();
    const int count = int(mesh.topology->size());
    const double firstBound = m_slabBounds.front();
    ProgressStep report(progress);
    for (int h = 0; h < count; ++h) {
        if (cancelled())
            return false;
        // Bucketing and cutting each take half of a mesh's share. For j = 1 and n = 2, this step
        // runs from 0.5 to 0.75 and cutMesh from 0.75 to 1.
        if (progress)
            report.report(float((double(h) / count + 2.0 * j) * 0.5 / n));
        Ends ends;
        if (!endsOf(mesh, h, ends))
            continue;
        const float za = ends.origin->z();
        const float zb = ends.target->z();
        // A level edge crosses no plane under the half-open test, and skipping it keeps zero
        // height differences away from cutPoint.
        if (za == zb)
            continue;
        const double lo = std::min(za, zb);
        const double hi = std::max(za, zb);
        if (firstBound >= hi)
            continue;
        const int first = slabAtOrBelow(lo);
        const int last = lastSlabBelow(hi);
        for (int s = first; s <= last; ++s)
            m_edgeBuckets[std::size_t(s)].push_back(h);
    }
    return true;
}

// The buckets hold half-edge numbers of the mesh last given to bucketEdges, so the same mesh must
// be passed here.
bool OrvoLayerCutter::cutMesh(const OrvoSliceCutEntry& mesh, QList<LayerContours>& output,
                              OrvoProgressHandler* progress, int j, int n)
{
    if (!mesh.topology || !mesh.vertices)
        return !cancelled();
    m_used.assign(mesh.topology->size(), 0);
    const int slabs = int(m_slabBounds.size());
    ProgressStep report(progress);
    for (int s = 0; s < slabs; ++s) {
        if (cancelled())
            return false;
        if (progress)
            report.report(float((double(s) / slabs + 2.0 * j + 1.0) * 0.5 / n));
        const std::vector<int>& layers = m_layerBuckets[std::size_t(s)];
        // The lists only grow and are emptied rather than freed, so later slabs reuse their
        // memory.
        if (m_crossings.size() < layers.size())
            m_crossings.resize(layers.size());
        for (std::size_t k = 0; k < layers.size(); ++k)
            m_crossings[k].clear();
        fillCrossings(mesh, s);
        for (std::size_t k = 0; k < layers.size(); ++k) {
            const int layer = layers[k];
            LayerContours contours;
            traceLayer(mesh, m_crossings[k], m_layerHeights[std::size_t(layer)], contours);
            // The first mesh adds the entries in layer order; later meshes find them present and
            // append their contours.
            while (output.size() < layer)
                output.append(LayerContours());
            if (output.size() == layer)
                output.append(std::move(contours));
            else
                output[layer].append(contours);
        }
    }
    while (output.size() < layerCount())
        output.append(LayerContours());
    return true;
}

void OrvoLayerCutter::fillCrossings(const OrvoSliceCutEntry& mesh, int slab)
{
    const std::vector<int>& layers = m_layerBuckets[std::size_t(slab)];
    if (layers.empty())
        return;
    // The slab's planes are consecutive layers, so the first plane at or above
    // a half-edge's foot is found from the spacing and then checked.
    const int n = int(layers.size());
    const double* z = m_layerHeights.data() + layers.front();
    // The average spacing evens out the rounding of the summed heights; a single plane needs any
    // non-zero value. With planes at 0.25 and 0.75 and a foot at 0.5, the guess is ceil(0.5) = 1,
    // the plane at 0.75.
    const double spacing = n > 1 ? (z[n - 1] - z[0]) / (n - 1) : 1.0;
    for (int h : m_edgeBuckets[std::size_t(slab)]) {
        Ends ends;
        if (!endsOf(mesh, h, ends))
            continue;
        const double za = ends.origin->z();
        const double zb = ends.target->z();
        const double lo = std::min(za, zb);
        const double hi = std::max(za, zb);
        int k = lo <= z[0] ? 0 : std::min(n, int(std::ceil((lo - z[0]) / spacing)));
        while (k > 0 && z[k - 1] >= lo)
            --k;
        while (k < n && z[k] < lo)
            ++k;
        // Takes the planes with lo <= z < hi, the same half-open range that Walk::crosses tests.
        for (; k < n && z[k] < hi; ++k)
            m_crossings[std::size_t(k)].push_back(h);
    }
}

// Expects m_used to be all zero for this mesh and leaves it so, since the next plane crosses many
// of the same half-edges.
void OrvoLayerCutter::traceLayer(const OrvoSliceCutEntry& mesh, const std::vector<int>& crossing, double z,
                                 LayerContours& out)
{
    m_marked.clear();
    // Contours already in out keep their places; only those added from here on are sorted.
    const qsizetype first = out.size();
    for (int e : crossing) {
        if (m_used[std::size_t(e)])
            continue;
        Walk walk(*this, mesh, z, mesh.reversesAt(e));
        QPolygonF contour = walk.trace(e);
        if (contour.isEmpty())
            m_used[std::size_t(e)] = 0;
        else
            out.append(std::move(contour));
    }
    for (int h : m_marked)
        m_used[std::size_t(h)] = 0;
    m_marked.clear();
    // In the order of their first points, not of the half-edge numbers.
    std::stable_sort(out.begin() + first, out.end(), [](const QPolygonF& a, const QPolygonF& b) {
        const QPointF& p = a.constFirst();
        const QPointF& q = b.constFirst();
        return p.x() < q.x() || (p.x() == q.x() && p.y() < q.y());
    });
}

bool OrvoLayerCutter::slice(const OrvoSliceCutEntry& mesh, QList<LayerContours>& output)
{
    return bucketEdges(mesh) && cutMesh(mesh, output);
}

bool OrvoLayerCutter::fuzzyEqual(double a, double b)
{
    // A margin relative to zero would itself be zero, so a fixed 1e-12 applies here.
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= 1e-12;
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

bool OrvoLayerCutter::fuzzyEqual(const QPointF& a, const QPointF& b)
{
    return fuzzyEqual(a.x(), b.x()) && fuzzyEqual(a.y(), b.y());
}

// Counts capacity rather than size, because emptied lists keep their memory.
std::size_t OrvoLayerCutter::scratchBytes() const
{
    std::size_t bytes = m_used.capacity() + m_marked.capacity() * sizeof(int);
    for (const auto& bucket : m_edgeBuckets)
        bytes += bucket.capacity() * sizeof(int);
    for (const auto& list : m_crossings)
        bytes += list.capacity() * sizeof(int);
    return bytes;
}
