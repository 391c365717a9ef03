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
// Ranges this small are split by the surface-area heuristic, in cache;
// larger ones along the curve.
constexpr std::uint32_t kHeuristicRange = 4096;
constexpr int kCurveBits = 30;
// Below this depth the heuristic gives way to halves by count, which bounds
// the depth (and the query stack) whatever the heuristic does on odd meshes.
constexpr int kHeuristicDepth = 40;
constexpr int kStackSize = 128;
constexpr std::uint32_t kBroken = ~std::uint32_t(0);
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
void setBounds(OrvoMeshRayTree::Node& node, const Box& box)
{
    for (int a = 0; a < 3; ++a) {
        const float pad = (box.hi[a] - box.lo[a]) * 1e-5f + (std::abs(box.lo[a]) + std::abs(box.hi[a])) * 1e-6f
                          + 1e-30f;
        node.lo[a] = box.lo[a] - pad;
        node.hi[a] = box.hi[a] + pad;
    }
}

template <typename Work>
void forChunks(int threads, std::size_t count, Work work)
{
    const std::size_t chunks = std::size_t(std::max(1, threads));
    std::vector<std::future<void>> running;
    for (std::size_t k = 0; k < chunks; ++k) {
        const std::size_t begin = count * k / chunks, end = count * (k + 1) / chunks;
        running.push_back(std::async(std::launch::async, [&work, begin, end] { work(begin, end); }));
    }
    for (auto& r : running)
        r.get();
}

std::uint32_t spreadBits(std::uint32_t v)
{
    v = (v * 0x00010001u) & 0xFF0000FFu;
    v = (v * 0x00000101u) & 0x0F00F00Fu;
    v = (v * 0x00000011u) & 0xC30C30C3u;
    v = (v * 0x00000005u) & 0x49249249u;
    return v;
}

// Least significant digit first, three digits of 10 bits of the code in the
// high word; the low word rides along. Broken triangles go last every time.
void radixSortByHighWord(std::unique_ptr<std::uint64_t[]>& keyed, std::size_t count)
{
    // Uninitialised: every entry is written before it is read.
    std::unique_ptr<std::uint64_t[]> scratch(new std::uint64_t[count]);
    detail::adviseHugePages(scratch.get(), count * sizeof(std::uint64_t));
    for (int shift = 32; shift < 32 + kCurveBits; shift += 10) {
        auto digit = [shift](std::uint64_t k) {
            return (k >> 32) == kBroken ? std::size_t(1024) : std::size_t((k >> shift) & 1023u);
        };
        std::array<std::size_t, 1025> start{};
        for (std::size_t i = 0; i < count; ++i)
            ++start[digit(keyed[i])];
        std::size_t sum = 0;
        for (std::size_t& s : start) {
            const std::size_t n = s;
            s = sum;
            sum += n;
        }
        for (std::size_t i = 0; i < count; ++i)
            scratch[start[digit(keyed[i])]++] = keyed[i];
        keyed.swap(scratch);
    }
}

}  // namespace

// Builds in three steps: every triangle gets the code of its centre on a
// Morton curve and the triangles are sorted by it; the top levels split
// where the curve's bits change, with no pass over the triangles; ranges of
// a few thousand triangles are split by a binned surface-area heuristic along
// the longest axis of their centres, the bins giving the children's boxes.
// Nodes live in one array: a subtree of c triangles owns a region of 2c - 2
// slots for its descendants, so threads build subtrees in place.
class OrvoMeshRayTreeBuilder
{
public:
    using Node = OrvoMeshRayTree::Node;

    OrvoMeshRayTreeBuilder(const OrvoMeshRayTree::VertexList& vertices, const OrvoMeshRayTree::IndexList& indices,
                           int threads)
        : m_threads(std::max(1, threads))
    {
        const std::size_t triangles = std::size_t(indices.size() / 3);
        Box bounds;
        for (const QVector3D& v : vertices) {
            const float p[3] = {v.x(), v.y(), v.z()};
            if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))
                bounds.grow(p);
        }
        std::unique_ptr<std::uint64_t[]> keyed(new std::uint64_t[std::max<std::size_t>(1, triangles)]);
        detail::adviseHugePages(keyed.get(), triangles * sizeof(std::uint64_t));
        forChunks(m_threads, triangles, [&](std::size_t begin, std::size_t end) {
            for (std::size_t t = begin; t < end; ++t)
                keyed[t] = std::uint64_t(curveCode(vertices, indices, t, bounds)) << 32 | t;
        });
        radixSortByHighWord(keyed, triangles);
        // Broken triangles carry the largest code and sort last.
        m_count = std::size_t(std::partition_point(keyed.get(), keyed.get() + triangles,
                                                   [](std::uint64_t k) { return (k >> 32) != kBroken; })
                              - keyed.get());
        m_primitives.reset(new Primitive[std::max<std::size_t>(1, m_count)]);
        detail::adviseHugePages(m_primitives.get(), m_count * sizeof(Primitive));
        m_keys.reset(new std::uint32_t[std::max<std::size_t>(1, m_count)]);
        forChunks(m_threads, m_count, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                m_keys[i] = std::uint32_t(keyed[i] >> 32);
                fillPrimitive(vertices, indices, std::uint32_t(keyed[i] & 0xFFFFFFFFu), m_primitives[i]);
            }
        });
    }

    std::uint32_t primitiveCount() const { return std::uint32_t(m_count); }

    // The triangle numbers in leaf order.
    std::vector<std::uint32_t> order() const
    {
        std::vector<std::uint32_t> out;
        detail::reserveAdvised(out, m_count);
        for (std::size_t i = 0; i < m_count; ++i)
            out.push_back(m_primitives[i].triangle);
        return out;
    }

    // The tree into nodes of 2n - 1 slots, root at 0; returns the slots used.
    std::size_t build(Node* nodes, int forkDepth, int& threads)
    {
        m_nodes = nodes;
        Box box;
        std::size_t descendants = 0;
        buildTop(0, 0, primitiveCount(), kCurveBits - 1, forkDepth, 1, threads, box, descendants);
        setBounds(nodes[0], box);
        return 1 + descendants;
    }

private:
    // Code of a triangle's centre on the curve; kBroken for one with an index
    // past the vertices or a corner that is not a number.
    static std::uint32_t curveCode(const OrvoMeshRayTree::VertexList& vertices,
                                   const OrvoMeshRayTree::IndexList& indices, std::size_t t, const Box& bounds)
    {
        const unsigned int* corner = indices.constData() + 3 * t;
        const std::size_t n = std::size_t(vertices.size());
        if (corner[0] >= n || corner[1] >= n || corner[2] >= n)
            return kBroken;
        std::uint32_t code = 0;
        for (int a = 0; a < 3; ++a) {
            const float x = vertices[corner[0]][a], y = vertices[corner[1]][a], z = vertices[corner[2]][a];
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
                return kBroken;
            const float extent = bounds.hi[a] - bounds.lo[a];
            const float centre = (x + y + z) / 3.0f;
            const float unit = extent > 0.0f ? (centre - bounds.lo[a]) / extent : 0.0f;
            const std::uint32_t q = std::uint32_t(std::min(1023.0f, std::max(0.0f, unit * 1024.0f)));
            code |= spreadBits(q) << (2 - a);
        }
        return code;
    }

    static void fillPrimitive(const OrvoMeshRayTree::VertexList& vertices, const OrvoMeshRayTree::IndexList& indices,
                              std::uint32_t t, Primitive& p)
    {
        const unsigned int* corner = indices.constData() + 3 * std::size_t(t);
        const QVector3D& a = vertices[corner[0]];
        const QVector3D& b = vertices[corner[1]];
        const QVector3D& c = vertices[corner[2]];
        for (int k = 0; k < 3; ++k) {
            const float x = a[k], y = b[k], z = c[k];
            const float lo = x < y ? x : y, hi = x < y ? y : x;
            p.lo[k] = z < lo ? z : lo;
            p.hi[k] = z > hi ? z : hi;
        }
        p.triangle = t;
    }

    // The first index of the range whose key has the bit set: the keys are
    // sorted and share every bit above it.
    std::uint32_t curveSplit(std::uint32_t first, std::uint32_t count, int bit) const
    {
        const std::uint32_t* begin = m_keys.get() + first;
        return first + std::uint32_t(std::partition_point(begin, begin + count,
                                                          [bit](std::uint32_t k) { return ((k >> bit) & 1u) == 0; })
                                     - begin);
    }

    // The highest bit from `bit` down that splits the range, and where; -1
    // when every key of the range is the same.
    int splittingBit(std::uint32_t first, std::uint32_t count, int bit, std::uint32_t& mid) const
    {
        for (; bit >= 0; --bit) {
            mid = curveSplit(first, count, bit);
            if (mid != first && mid != first + count)
                return bit;
        }
        return -1;
    }

    Range rangeOf(std::uint32_t first, std::uint32_t count) const
    {
        Range r;
        r.first = first;
        r.count = count;
        float c[3];
        for (std::uint32_t i = first; i < first + count; ++i) {
            const Primitive& p = m_primitives[i];
            r.box.grow(p.lo, p.hi);
            p.centre(c);
            r.centroids.grow(c);
        }
        return r;
    }

    // Node `index` over the range; its descendants go from `region` on, and
    // `used` counts them.
    void buildTop(std::uint32_t index, std::uint32_t first, std::uint32_t count, int bit, int forkDepth,
                  std::uint32_t region, int& threads, Box& box, std::size_t& used)
    {
        std::uint32_t mid = 0;
        const int split = forkDepth > 0 && count >= kParallelRange ? splittingBit(first, count, bit, mid) : -1;
        if (split < 0) {
            threads = 1;
            std::uint32_t next = region;
            box = buildCurve(index, first, count, bit, next);
            used = next - region;
            return;
        }
        const std::uint32_t children = region;
        m_nodes[index].first = children;
        m_nodes[index].count = 0;
        const std::uint32_t leftCount = mid - first, rightCount = first + count - mid;
        int leftThreads = 1, rightThreads = 1;
        Box leftBox, rightBox;
        std::size_t leftUsed = 0, rightUsed = 0;
        auto left = std::async(std::launch::async, [&] {
            buildTop(children, first, leftCount, split - 1, forkDepth - 1, children + 2, leftThreads, leftBox,
                     leftUsed);
        });
        buildTop(children + 1, mid, rightCount, split - 1, forkDepth - 1, children + 2 * leftCount, rightThreads,
                 rightBox, rightUsed);
        left.get();
        setBounds(m_nodes[children], leftBox);
        setBounds(m_nodes[children + 1], rightBox);
        threads = leftThreads + rightThreads;
        used = 2 + leftUsed + rightUsed;
        box = leftBox;
        box.grow(rightBox);
    }

    // Splits along the curve down to small ranges, then by the heuristic;
    // returns the range's box.
    Box buildCurve(std::uint32_t index, std::uint32_t first, std::uint32_t count, int bit, std::uint32_t& next)
    {
        std::uint32_t mid = 0;
        const int split = count > kHeuristicRange ? splittingBit(first, count, bit, mid) : -1;
        if (split < 0) {
            const Range range = rangeOf(first, count);
            buildSerial(index, range, 0, next);
            return range.box;
        }
        const std::uint32_t children = next;
        next += 2;
        m_nodes[index].first = children;
        m_nodes[index].count = 0;
        const Box left = buildCurve(children, first, mid - first, split - 1, next);
        setBounds(m_nodes[children], left);
        const Box right = buildCurve(children + 1, mid, first + count - mid, split - 1, next);
        setBounds(m_nodes[children + 1], right);
        Box box = left;
        box.grow(right);
        return box;
    }

    void buildSerial(std::uint32_t index, const Range& range, int depth, std::uint32_t& next)
    {
        Range left, right;
        const bool parted = depth < kHeuristicDepth ? split(range, left, right) : splitInHalves(range, left, right);
        if (range.count <= kLeafSize || !parted) {
            m_nodes[index].first = range.first;
            m_nodes[index].count = range.count;
            return;
        }
        const std::uint32_t children = next;
        next += 2;
        m_nodes[index].first = children;
        m_nodes[index].count = 0;
        setBounds(m_nodes[children], left.box);
        setBounds(m_nodes[children + 1], right.box);
        buildSerial(children, left, depth + 1, next);
        buildSerial(children + 1, right, depth + 1, next);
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

    Node* m_nodes = nullptr;
    std::unique_ptr<Primitive[]> m_primitives;
    std::size_t m_count = 0;
    std::unique_ptr<std::uint32_t[]> m_keys;  // curve code of each primitive, ascending
    int m_threads;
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
    const std::size_t n = builder.primitiveCount();
    if (n == 0)
        return tree;
    // Left uninitialised: only the slots the tree uses are ever touched, so
    // only those are resident.
    tree->m_nodeSlots = 2 * n - 1;
    tree->m_nodes.reset(new Node[tree->m_nodeSlots]);
    detail::adviseHugePages(tree->m_nodes.get(), tree->m_nodeSlots * sizeof(Node));
    int used = 1;
    tree->m_nodeCount = builder.build(tree->m_nodes.get(), forkDepth, used);
    tree->m_triangles = builder.order();
    tree->m_buildThreads = used;
    return tree;
}

std::size_t OrvoMeshRayTree::byteSize() const
{
    return sizeof(*this) + m_nodeCount * sizeof(Node) + m_triangles.size() * sizeof(std::uint32_t);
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
    if (m_nodeCount == 0)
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
