#include "scene/OrvoMeshRayTree.h"

#include "scene/detail/OrvoHugePages.h"

#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <limits>
#include <memory>

namespace {

constexpr std::uint32_t kLeafSize = 4;
constexpr int kBins = 16;
// Ranges at least this big are split across threads near the top.
constexpr std::uint32_t kParallelRange = 65536;
// Below this depth splits fall back to halves by count, which bounds the
// depth (and the query stack) whatever the heuristic does on odd meshes.
constexpr int kHeuristicDepth = 48;
constexpr int kStackSize = 128;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Box
{
    float lo[3] = {kInfinity, kInfinity, kInfinity};
    float hi[3] = {-kInfinity, -kInfinity, -kInfinity};

    void grow(const float* l, const float* h)
    {
        for (int a = 0; a < 3; ++a) {
            const float x = l[a], y = h[a];
            lo[a] = x < lo[a] ? x : lo[a];
            hi[a] = y > hi[a] ? y : hi[a];
        }
    }
    void grow(const float* p) { grow(p, p); }
    void grow(const Box& b) { grow(b.lo, b.hi); }
    float area() const
    {
        const float x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
        return x < 0.0f ? 0.0f : x * y + y * z + z * x;
    }
};

struct Range
{
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    Box box;        // of the triangles
    Box centroids;  // of their box centres, kept doubled (lo + hi)
};

// One triangle while the tree is built: its box and number, kept together so
// every pass over a range reads memory in order.
struct Primitive
{
    float lo[3];
    float hi[3];
    std::uint32_t triangle;

    float centre(int axis) const { return lo[axis] + hi[axis]; }
    void centre(float* out) const
    {
        for (int a = 0; a < 3; ++a)
            out[a] = lo[a] + hi[a];
    }
};

// Room for rounding, so a hit that lies on a node's face is never culled.
OrvoMeshRayTree::Node makeNode(const Box& box)
{
    OrvoMeshRayTree::Node node{};
    for (int a = 0; a < 3; ++a) {
        const float pad = (box.hi[a] - box.lo[a]) * 1e-5f + (std::abs(box.lo[a]) + std::abs(box.hi[a])) * 1e-6f
                          + 1e-30f;
        node.lo[a] = box.lo[a] - pad;
        node.hi[a] = box.hi[a] + pad;
    }
    node.first = 0;
    node.count = 0;
    return node;
}

}  // namespace

// Binned SAH build: each split bins the box centres of a range along the
// longest axis of their box, and the bins give the children's boxes, so a
// level costs one binning and one partition pass over the range's primitives.
class OrvoMeshRayTreeBuilder
{
public:
    using Node = OrvoMeshRayTree::Node;

    OrvoMeshRayTreeBuilder(const OrvoMeshRayTree::VertexList& vertices, const OrvoMeshRayTree::IndexList& indices,
                           int threads)
    {
        const std::size_t triangles = std::size_t(indices.size() / 3);
        // Left uninitialised: every entry is written below, in parallel.
        m_primitives.reset(new Primitive[triangles]);
        detail::adviseHugePages(m_primitives.get(), triangles * sizeof(Primitive));
        const std::size_t chunks = std::size_t(std::max(1, threads));
        std::vector<std::future<std::size_t>> work;
        for (std::size_t k = 0; k < chunks; ++k) {
            const std::size_t begin = triangles * k / chunks, end = triangles * (k + 1) / chunks;
            work.push_back(std::async(std::launch::async, [&, begin, end] {
                return fillPrimitives(vertices, indices, begin, end);
            }));
        }
        std::size_t broken = 0;
        for (auto& w : work)
            broken += w.get();
        m_count = triangles;
        if (broken > 0) {
            Primitive* kept = std::remove_if(m_primitives.get(), m_primitives.get() + triangles,
                                             [](const Primitive& p) { return p.triangle == kBroken; });
            m_count = std::size_t(kept - m_primitives.get());
        }
    }

    std::uint32_t primitiveCount() const { return std::uint32_t(m_count); }

    Range wholeRange() const
    {
        Range r;
        r.first = 0;
        r.count = primitiveCount();
        float c[3];
        for (std::size_t i = 0; i < m_count; ++i) {
            const Primitive& p = m_primitives[i];
            r.box.grow(p.lo, p.hi);
            p.centre(c);
            r.centroids.grow(c);
        }
        return r;
    }

    // The triangle numbers in leaf order.
    std::vector<std::uint32_t> order() const
    {
        std::vector<std::uint32_t> out;
        detail::reserveAdvised(out, m_count);
        for (std::size_t i = 0; i < m_count; ++i)
            out.push_back(m_primitives[i].triangle);
        return out;
    }

    // A subtree with its root at index 0; the top levels fork.
    std::vector<Node> buildRange(const Range& range, int forkDepth, int& threads)
    {
        Range left, right;
        if (forkDepth > 0 && range.count >= kParallelRange && split(range, left, right)) {
            int leftThreads = 1;
            auto leftFuture = std::async(std::launch::async, [&] { return buildRange(left, forkDepth - 1, leftThreads); });
            int rightThreads = 1;
            std::vector<Node> r = buildRange(right, forkDepth - 1, rightThreads);
            std::vector<Node> l = leftFuture.get();
            threads = leftThreads + rightThreads;
            return merge(makeNode(range.box), l, r);
        }
        threads = 1;
        std::vector<Node> nodes;
        // Leaves hold about two triangles, so about one node per triangle.
        detail::reserveAdvised(nodes, std::size_t(range.count) + 1);
        nodes.push_back(makeNode(range.box));
        buildSerial(nodes, 0, range, 0);
        return nodes;
    }

private:
    void buildSerial(std::vector<Node>& nodes, std::size_t index, const Range& range, int depth)
    {
        Range left, right;
        const bool parted = depth < kHeuristicDepth ? split(range, left, right) : splitInHalves(range, left, right);
        if (range.count <= kLeafSize || !parted) {
            nodes[index].first = range.first;
            nodes[index].count = range.count;
            return;
        }
        const std::size_t children = nodes.size();
        nodes[index].first = std::uint32_t(children);
        nodes[index].count = 0;
        nodes.push_back(makeNode(left.box));
        nodes.push_back(makeNode(right.box));
        buildSerial(nodes, children, left, depth + 1);
        buildSerial(nodes, children + 1, right, depth + 1);
    }

    static std::vector<Node> merge(const Node& root, const std::vector<Node>& l, const std::vector<Node>& r)
    {
        std::vector<Node> out;
        detail::reserveAdvised(out, 1 + l.size() + r.size());
        out.push_back(root);
        out.back().first = 1;
        out.back().count = 0;
        const std::uint32_t leftShift = 2;
        const std::uint32_t rightShift = std::uint32_t(l.size()) + 1;
        auto moved = [](Node n, std::uint32_t shift) {
            if (n.count == 0)
                n.first += shift;
            return n;
        };
        out.push_back(moved(l[0], leftShift));
        out.push_back(moved(r[0], rightShift));
        for (std::size_t j = 1; j < l.size(); ++j)
            out.push_back(moved(l[j], leftShift));
        for (std::size_t j = 1; j < r.size(); ++j)
            out.push_back(moved(r[j], rightShift));
        return out;
    }

    bool split(const Range& range, Range& left, Range& right)
    {
        if (range.count <= kLeafSize)
            return false;
        int axis = 0;
        float extent = -1.0f;
        for (int a = 0; a < 3; ++a) {
            const float e = range.centroids.hi[a] - range.centroids.lo[a];
            if (e > extent) {
                extent = e;
                axis = a;
            }
        }
        if (!(extent > 0.0f))
            return splitInHalves(range, left, right);
        struct Bin
        {
            Box box;
            Box centroids;
            std::uint32_t count = 0;
        };
        std::array<Bin, kBins> bins;
        const float lo = range.centroids.lo[axis];
        const float scale = float(kBins) * (1.0f - 1e-6f) / extent;
        auto binOf = [&](const Primitive& p) { return std::min(kBins - 1, int((p.centre(axis) - lo) * scale)); };
        Primitive* begin = m_primitives.get() + range.first;
        Primitive* end = begin + range.count;
        float c[3];
        for (const Primitive* p = begin; p != end; ++p) {
            Bin& bin = bins[std::size_t(binOf(*p))];
            ++bin.count;
            bin.box.grow(p->lo, p->hi);
            p->centre(c);
            bin.centroids.grow(c);
        }
        // Cost of cutting after bin k: area x count on both sides.
        std::array<float, kBins - 1> leftCost{};
        Box sweep;
        std::uint32_t count = 0;
        for (int k = 0; k < kBins - 1; ++k) {
            sweep.grow(bins[std::size_t(k)].box);
            count += bins[std::size_t(k)].count;
            leftCost[std::size_t(k)] = sweep.area() * float(count);
        }
        sweep = Box();
        count = 0;
        int best = -1;
        float bestCost = kInfinity;
        for (int k = kBins - 2; k >= 0; --k) {
            sweep.grow(bins[std::size_t(k + 1)].box);
            count += bins[std::size_t(k + 1)].count;
            const float cost = leftCost[std::size_t(k)] + sweep.area() * float(count);
            if (count > 0 && count < range.count && cost < bestCost) {
                bestCost = cost;
                best = k;
            }
        }
        if (best < 0)
            return splitInHalves(range, left, right);
        Primitive* mid = std::partition(begin, end, [&](const Primitive& p) { return binOf(p) <= best; });
        left = Range();
        right = Range();
        left.first = range.first;
        left.count = std::uint32_t(mid - begin);
        right.first = left.first + left.count;
        right.count = range.count - left.count;
        for (int k = 0; k < kBins; ++k) {
            Range& side = k <= best ? left : right;
            side.box.grow(bins[std::size_t(k)].box);
            side.centroids.grow(bins[std::size_t(k)].centroids);
        }
        return true;
    }

    // All centres coincide (or the depth is used up): cut the range in two by count.
    bool splitInHalves(const Range& range, Range& left, Range& right)
    {
        if (range.count <= kLeafSize)
            return false;
        left = Range();
        right = Range();
        left.first = range.first;
        left.count = range.count / 2;
        right.first = left.first + left.count;
        right.count = range.count - left.count;
        float c[3];
        for (Range* side : {&left, &right}) {
            for (std::uint32_t i = side->first; i < side->first + side->count; ++i) {
                const Primitive& p = m_primitives[i];
                side->box.grow(p.lo, p.hi);
                p.centre(c);
                side->centroids.grow(c);
            }
        }
        return true;
    }

    static constexpr std::uint32_t kBroken = ~std::uint32_t(0);

    // Boxes of triangles begin .. end; returns how many were left out.
    std::size_t fillPrimitives(const OrvoMeshRayTree::VertexList& vertices, const OrvoMeshRayTree::IndexList& indices,
                               std::size_t begin, std::size_t end)
    {
        const std::size_t vertexCount = std::size_t(vertices.size());
        const unsigned int* corner = indices.constData() + 3 * begin;
        const QVector3D* point = vertices.constData();
        std::size_t broken = 0;
        for (std::size_t t = begin; t < end; ++t, corner += 3) {
            Primitive& p = m_primitives[t];
            p.triangle = std::uint32_t(t);
            if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount) {
                p.triangle = kBroken;
                ++broken;
                continue;
            }
            const QVector3D& a = point[corner[0]];
            const QVector3D& b = point[corner[1]];
            const QVector3D& c = point[corner[2]];
            bool ok = true;
            for (int k = 0; k < 3; ++k) {
                const float x = a[k], y = b[k], z = c[k];
                const float lo = x < y ? x : y, hi = x < y ? y : x;
                p.lo[k] = z < lo ? z : lo;
                p.hi[k] = z > hi ? z : hi;
                ok = ok && std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
            }
            if (!ok) {
                p.triangle = kBroken;
                ++broken;
            }
        }
        return broken;
    }

    std::unique_ptr<Primitive[]> m_primitives;
    std::size_t m_count = 0;
};

std::shared_ptr<const OrvoMeshRayTree> OrvoMeshRayTree::build(QSharedPointer<const VertexList> vertices,
                                                            QSharedPointer<const IndexList> indices, int threads,
                                                            std::uint64_t stamp)
{
    std::shared_ptr<OrvoMeshRayTree> tree(new OrvoMeshRayTree);
    tree->m_stamp = stamp;
    tree->m_vertices = vertices;
    tree->m_indices = indices;
    if (!vertices || !indices || indices->size() < 3)
        return tree;
    if (threads <= 0)
        threads = std::max(1, QThread::idealThreadCount());
    int forkDepth = 0;
    while ((1 << forkDepth) < threads)
        ++forkDepth;
    OrvoMeshRayTreeBuilder builder(*vertices, *indices, threads);
    if (builder.primitiveCount() == 0)
        return tree;
    int used = 1;
    // Not shrunk: the reserve past the last node is never touched, so never
    // resident, and a copy would cost more than the build's last levels.
    tree->m_nodes = builder.buildRange(builder.wholeRange(), forkDepth, used);
    tree->m_triangles = builder.order();
    tree->m_buildThreads = used;
    return tree;
}

std::size_t OrvoMeshRayTree::byteSize() const
{
    return sizeof(*this) + m_nodes.size() * sizeof(Node) + m_triangles.size() * sizeof(std::uint32_t);
}

bool OrvoMeshRayTree::hitTriangle(std::uint32_t triangle, const QVector3D& origin, const QVector3D& direction,
                                  float& t) const
{
    const IndexList& indices = *m_indices;
    const VertexList& vertices = *m_vertices;
    const qsizetype c = qsizetype(triangle) * 3;
    const QVector3D& a = vertices[indices[c]];
    const QVector3D& b = vertices[indices[c + 1]];
    const QVector3D& cc = vertices[indices[c + 2]];
    // Double precision: the view's rays are long beside the triangles.
    const double e1[3] = {double(b.x()) - a.x(), double(b.y()) - a.y(), double(b.z()) - a.z()};
    const double e2[3] = {double(cc.x()) - a.x(), double(cc.y()) - a.y(), double(cc.z()) - a.z()};
    const double d[3] = {direction.x(), direction.y(), direction.z()};
    const double p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    if (det == 0.0 || !std::isfinite(det))
        return false;
    const double inv = 1.0 / det;
    const double s[3] = {double(origin.x()) - a.x(), double(origin.y()) - a.y(), double(origin.z()) - a.z()};
    const double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inv;
    if (u < 0.0 || u > 1.0)
        return false;
    const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
    if (v < 0.0 || u + v > 1.0)
        return false;
    t = float((e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv);
    return true;
}

bool OrvoMeshRayTree::firstHit(const QVector3D& origin, const QVector3D& direction, float tMax, Hit& hit,
                               const HitFilter& keep) const
{
    if (m_nodes.empty())
        return false;
    float o[3] = {origin.x(), origin.y(), origin.z()};
    float inv[3];
    bool flat[3];
    for (int a = 0; a < 3; ++a) {
        flat[a] = direction[a] == 0.0f;
        inv[a] = flat[a] ? 0.0f : 1.0f / direction[a];
    }
    float best = tMax;
    int found = -1;
    // Entry parameter of the segment into a node's box, or infinity.
    auto enter = [&](const Node& n) {
        float t0 = 0.0f, t1 = best;
        for (int a = 0; a < 3; ++a) {
            if (flat[a]) {
                if (o[a] < n.lo[a] || o[a] > n.hi[a])
                    return kInfinity;
                continue;
            }
            float ta = (n.lo[a] - o[a]) * inv[a];
            float tb = (n.hi[a] - o[a]) * inv[a];
            if (ta > tb)
                std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        return t0 <= t1 ? t0 : kInfinity;
    };
    if (enter(m_nodes[0]) == kInfinity)
        return false;
    std::uint32_t stack[kStackSize];
    int top = 0;
    std::uint32_t current = 0;
    for (;;) {
        const Node& node = m_nodes[current];
        if (node.count > 0) {
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
                float t = 0.0f;
                const std::uint32_t triangle = m_triangles[i];
                if (hitTriangle(triangle, origin, direction, t) && t >= 0.0f && t <= best
                    && (found < 0 || t < best || int(triangle) < found) && (!keep || keep(int(triangle), t))) {
                    best = t;
                    found = int(triangle);
                }
            }
        } else {
            std::uint32_t nearChild = node.first;
            std::uint32_t farChild = node.first + 1;
            float tNear = enter(m_nodes[nearChild]);
            float tFar = enter(m_nodes[farChild]);
            if (tFar < tNear) {
                std::swap(tNear, tFar);
                std::swap(nearChild, farChild);
            }
            if (tNear != kInfinity) {
                if (tFar != kInfinity)
                    stack[top++] = farChild;
                current = nearChild;
                continue;
            }
        }
        // Next node from the stack whose box still lies before the best hit.
        bool next = false;
        while (top > 0) {
            current = stack[--top];
            if (enter(m_nodes[current]) != kInfinity) {
                next = true;
                break;
            }
        }
        if (!next)
            break;
    }
    if (found < 0)
        return false;
    hit.triangle = found;
    hit.t = best;
    return true;
}

bool OrvoMeshRayTree::firstHitByScan(const QVector3D& origin, const QVector3D& direction, float tMax, Hit& hit,
                                     const HitFilter& keep) const
{
    float best = tMax;
    int found = -1;
    for (std::uint32_t triangle : m_triangles) {
        float t = 0.0f;
        if (hitTriangle(triangle, origin, direction, t) && t >= 0.0f && t <= best
            && (found < 0 || t < best || int(triangle) < found) && (!keep || keep(int(triangle), t))) {
            best = t;
            found = int(triangle);
        }
    }
    if (found < 0)
        return false;
    hit.triangle = found;
    hit.t = best;
    return true;
}
