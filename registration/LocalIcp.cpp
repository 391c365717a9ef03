#include "registration/LocalIcp.h"

#include "registration/RegistrationError.h"

#include <nanoflann.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <limits>

namespace ps {

namespace {

float determinantOf(const DenseMatrix &r)
{
    const float a = float(-r(0, 1) * (r(1, 0) * r(2, 2) - r(2, 0) * r(1, 2)));
    const float b = float(r(0, 0) * (r(1, 1) * r(2, 2) - r(1, 2) * r(2, 1)));
    const float c = float(r(0, 2) * (r(1, 0) * r(2, 1) - r(2, 0) * r(1, 1)));
    return (a + b) + c;
}

// A search for a point far from the model looks this much further than its
// caller needs: the wider ball costs little, and the point then skips its
// searches until it has moved by the difference.
constexpr float kFarWidening = 1.25f;
// Float squared distances carry a relative error of a few units in 2^-24; a
// reach shortened by far more than that keeps every skipped search one that
// would have found nothing.
constexpr double kReachSlack = 1e-5;

// The nearest point to a query as nanoflann's one-point result set keeps it:
// a point replaces the best only when strictly nearer, so a hint stays on a tie.
struct OneNearest
{
    std::uint32_t bestIndex = LocalIcp::Match::kNone;
    float best = 0.0f;

    bool addPoint(float dist, std::uint32_t index)
    {
        if (dist < best) {
            best = dist;
            bestIndex = index;
        }
        return true;
    }
    float worstDist() const { return best; }
    bool full() const { return true; }
};

// The nearest squared distance below a bound, and nothing beyond it.
struct NearestBelow
{
    float worst = 0.0f;

    bool addPoint(float dist, std::uint32_t)
    {
        worst = std::min(worst, dist);
        return true;
    }
    float worstDist() const { return worst; }
    bool full() const { return true; }
};

} // namespace

// The tree's types are its own members: a type of this file's unnamed namespace in a
// member of a class declared in the header would differ between translation units.
struct LocalIcp::Tree
{
    struct ModelCloud
    {
        const std::vector<float> *points = nullptr;

        std::size_t kdtree_get_point_count() const { return points->size() / 3; }
        float kdtree_get_pt(std::size_t idx, std::size_t dim) const { return (*points)[idx * 3 + dim]; }
        template <class Box>
        bool kdtree_get_bbox(Box &) const { return false; }
    };

    using KdTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, ModelCloud>,
                                                       ModelCloud, 3, std::uint32_t>;

    // nanoflann's tree laid out flat: nodes in depth-first order, the first
    // child right after its parent, and each leaf's points side by side in
    // leaf order, so that a search walks memory forwards instead of chasing
    // node pointers and point indices. The search below takes the same steps
    // with the same float operations as nanoflann's, so it visits the same
    // leaves in the same order and returns the same point.
    struct Node
    {
        float low = 0.0f, high = 0.0f;  // the split: the children's facing bounds
        std::uint32_t first = 0, last = 0;  // the points of the subtree
        std::uint32_t second = 0;  // an inner node's second child; a bucket's node in `nodes`
        std::int32_t axis = -1;  // -1 for a leaf or bucket
    };

    // The nearest-point searches walk a coarser copy, whose subtrees of up to
    // kBucket points are buckets scanned four points at a time: far fewer
    // nodes for a pass over a few dozen points (64 measured fastest of 16 to
    // 256). Where two points of a bucket are both nearest, the bucket's
    // subtree is searched node by node instead, so that the tie goes the way
    // nanoflann's search sends it.
    static constexpr std::uint32_t kBucket = 64;
    static constexpr std::uint32_t kLanes = 4;

    ModelCloud cloud;
    KdTree index;
    std::vector<Node> nodes;
    std::vector<Node> buckets;
    // The points by coordinate in leaf order, padded so that four load at once.
    std::vector<float> leafX, leafY, leafZ;
    std::vector<std::uint32_t> leafIndices;  // each one's model index
    float boxLow[3] = {0, 0, 0}, boxHigh[3] = {0, 0, 0};

    explicit Tree(const std::vector<float> &points)
        : cloud{&points}, index(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10))
    {
        leafIndices.assign(index.vAcc.begin(), index.vAcc.end());
        const std::size_t padded = leafIndices.size() + kLanes;
        leafX.assign(padded, 0.0f);
        leafY.assign(padded, 0.0f);
        leafZ.assign(padded, 0.0f);
        for (std::size_t i = 0; i < leafIndices.size(); ++i) {
            const float *q = points.data() + 3 * std::size_t(leafIndices[i]);
            leafX[i] = q[0];
            leafY[i] = q[1];
            leafZ[i] = q[2];
        }
        for (int k = 0; k < 3; ++k) {
            boxLow[k] = index.root_bbox[std::size_t(k)].low;
            boxHigh[k] = index.root_bbox[std::size_t(k)].high;
        }
        flatten(index.root_node);
        coarsen(0);
    }

    std::uint32_t flatten(const KdTree::Node *node)
    {
        const std::uint32_t at = std::uint32_t(nodes.size());
        nodes.emplace_back();
        if (node->child1 == nullptr && node->child2 == nullptr) {
            nodes[at].first = std::uint32_t(node->node_type.lr.left);
            nodes[at].last = std::uint32_t(node->node_type.lr.right);
            return at;
        }
        nodes[at].axis = node->node_type.sub.divfeat;
        nodes[at].low = node->node_type.sub.divlow;
        nodes[at].high = node->node_type.sub.divhigh;
        const std::uint32_t first = flatten(node->child1);
        const std::uint32_t second = flatten(node->child2);
        nodes[at].second = second;
        nodes[at].first = nodes[first].first;
        nodes[at].last = nodes[second].last;
        return at;
    }

    std::uint32_t coarsen(std::uint32_t fine)
    {
        const std::uint32_t at = std::uint32_t(buckets.size());
        buckets.push_back(nodes[fine]);
        if (nodes[fine].axis < 0 || nodes[fine].last - nodes[fine].first <= kBucket) {
            buckets[at].axis = -1;
            buckets[at].second = fine;
            return at;
        }
        coarsen(fine + 1);
        const std::uint32_t second = coarsen(nodes[fine].second);
        buckets[at].second = second;
        return at;
    }

    // Node by node, as nanoflann searches: any result set of its kind.
    template <class Result>
    void search(Result &result, const float *p) const
    {
        float cuts[3];
        const float start = startOf(p, cuts);
        searchFrom<false>(result, p, nodes, 0, start, cuts);
    }

    // Through the buckets: for result sets that keep only the nearest point.
    template <class Result>
    void searchNearest(Result &result, const float *p) const
    {
        float cuts[3];
        const float start = startOf(p, cuts);
        searchFrom<true>(result, p, buckets, 0, start, cuts);
    }

    float startOf(const float *p, float cuts[3]) const
    {
        float start = 0.0f;
        for (int k = 0; k < 3; ++k) {
            cuts[k] = 0.0f;
            if (p[k] < boxLow[k]) {
                cuts[k] = (p[k] - boxLow[k]) * (p[k] - boxLow[k]);
                start += cuts[k];
            }
            if (p[k] > boxHigh[k]) {
                cuts[k] = (p[k] - boxHigh[k]) * (p[k] - boxHigh[k]);
                start += cuts[k];
            }
        }
        return start;
    }

    template <bool Bucketed, class Result>
    void searchFrom(Result &result, const float *p, const std::vector<Node> &tree, std::uint32_t at, float lowest,
                    float cuts[3]) const
    {
        const Node &node = tree[at];
        if (node.axis < 0) {
            if (Bucketed)
                searchBucket(result, p, node, lowest, cuts);
            else
                searchLeaf(result, p, node);
            return;
        }
        const int axis = node.axis;
        const float value = p[axis];
        const float toLow = value - node.low;
        const float toHigh = value - node.high;
        std::uint32_t nearer = at + 1, farther = node.second;
        float cut = (value - node.high) * (value - node.high);
        if (!(toLow + toHigh < 0.0f)) {
            std::swap(nearer, farther);
            cut = (value - node.low) * (value - node.low);
        }
        searchFrom<Bucketed>(result, p, tree, nearer, lowest, cuts);
        const float kept = cuts[axis];
        lowest = lowest + cut - kept;
        cuts[axis] = cut;
        if (lowest <= result.worstDist())
            searchFrom<Bucketed>(result, p, tree, farther, lowest, cuts);
        cuts[axis] = kept;
    }

    float squareAt(const float *p, std::uint32_t i) const
    {
        const float d0 = p[0] - leafX[i], d1 = p[1] - leafY[i], d2 = p[2] - leafZ[i];
        return (d0 * d0 + d1 * d1) + d2 * d2;
    }

    // Every point of the leaf nearer than the worst distance on entry goes to
    // the result, in leaf order, as nanoflann hands them over.
    template <class Result>
    void searchLeaf(Result &result, const float *p, const Node &node) const
    {
        const float worst = result.worstDist();
        for (std::uint32_t i = node.first; i < node.last; ++i) {
            const float square = squareAt(p, i);
            if (square < worst)
                result.addPoint(square, leafIndices[i]);
        }
    }

    // A result set that keeps only the nearest point ends the same whatever
    // order the bucket's points come in, unless two of them tie for nearest.
    template <class Result>
    void searchBucket(Result &result, const float *p, const Node &node, float lowest, float cuts[3]) const
    {
        const float worst = result.worstDist();
        float nearest = std::numeric_limits<float>::infinity();
        std::uint32_t at = node.first;
        int ties = 0;
        const auto take = [&](float square, std::uint32_t i) {
            if (square < nearest) {
                nearest = square;
                at = i;
                ties = 1;
            } else if (square == nearest) {
                ++ties;
            }
        };
#if defined(__SSE2__)
        // Four squares at once, each with the same float steps as one alone.
        const __m128 px = _mm_set1_ps(p[0]), py = _mm_set1_ps(p[1]), pz = _mm_set1_ps(p[2]);
        alignas(16) float squares[kBucket + kLanes];
        __m128 least = _mm_set1_ps(std::numeric_limits<float>::infinity());
        for (std::uint32_t i = node.first; i < node.last; i += kLanes) {
            const __m128 dx = _mm_sub_ps(px, _mm_loadu_ps(leafX.data() + i));
            const __m128 dy = _mm_sub_ps(py, _mm_loadu_ps(leafY.data() + i));
            const __m128 dz = _mm_sub_ps(pz, _mm_loadu_ps(leafZ.data() + i));
            __m128 four = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
            _mm_store_ps(squares + (i - node.first), four);
            least = _mm_min_ps(least, four);
        }
        // Padding lanes hold the next points' squares, which can only lower
        // this; the common bucket with nothing nearer ends here.
        least = _mm_min_ps(least, _mm_shuffle_ps(least, least, _MM_SHUFFLE(1, 0, 3, 2)));
        least = _mm_min_ps(least, _mm_shuffle_ps(least, least, _MM_SHUFFLE(2, 3, 0, 1)));
        if (!(_mm_cvtss_f32(least) < worst))
            return;
        for (std::uint32_t i = node.first; i < node.last; ++i)
            take(squares[i - node.first], i);
#else
        for (std::uint32_t i = node.first; i < node.last; ++i)
            take(squareAt(p, i), i);
#endif
        if (!(nearest < worst))
            return;
        if (ties == 1)
            result.addPoint(nearest, leafIndices[at]);
        else
            searchFrom<false>(result, p, nodes, node.second, lowest, cuts);
    }

    float squareTo(const float *p, std::uint32_t model) const { return index.distance.evalMetric(p, model, 3); }
};

LocalIcp::LocalIcp() = default;
LocalIcp::~LocalIcp() = default;

void LocalIcp::build(const float *points, int count)
{
    if (count < 1)
        throw RegistrationError("ERROR: Cannot build a k-d tree from no points");
    m_tree.reset();
    m_matches.clear();
    m_model.assign(points, points + std::size_t(count) * 3);
    m_tree = std::make_unique<Tree>(m_model);
}

std::uint32_t LocalIcp::nearest(const float p[3], float &squaredDistance) const
{
    std::uint32_t idx = 0;
    squaredDistance = std::numeric_limits<float>::max();
    nanoflann::KNNResultSet<float, std::uint32_t> result(1);
    result.init(&idx, &squaredDistance);
    m_tree->searchNearest(result, p);
    return idx;
}

std::uint32_t LocalIcp::nearestFrom(const float p[3], std::uint32_t hint, float &squaredDistance) const
{
    std::uint32_t idx = 0;
    nanoflann::KNNResultSet<float, std::uint32_t> result(1);
    result.init(&idx, &squaredDistance);
    // Measured as the search measures its leaves, so that only a point
    // strictly nearer replaces the hint.
    result.addPoint(m_tree->squareTo(p, hint), hint);
    m_tree->searchNearest(result, p);
    return idx;
}

float LocalIcp::nearestSquareBelow(const float p[3], float bound) const
{
    NearestBelow result;
    result.worst = bound;
    m_tree->searchNearest(result, p);
    return result.worst;
}

void LocalIcp::track(const float p[3], float bound, Match &match) const
{
    if (match.reach >= 0.0) {
        double moved = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double d = double(p[k]) - double(match.position[k]);
            moved += d * d;
        }
        if (moved < match.reach * match.reach)
            return;
    }
    const float outer = std::min(bound * (kFarWidening * kFarWidening), std::numeric_limits<float>::max());
    OneNearest result;
    result.best = outer;
    if (match.index != Match::kNone) {
        // Measured as the search measures its leaves.
        const float hinted = m_tree->squareTo(p, match.index);
        if (hinted < outer) {
            result.best = hinted;
            result.bestIndex = match.index;
        }
    }
    m_tree->searchNearest(result, p);
    match.index = result.bestIndex;
    match.squaredDistance = result.best;
    match.reach = 0.0;
    if (result.bestIndex != Match::kNone)
        return;
    // Nothing lies within sqrt(outer) of here, so nothing within sqrt(bound)
    // of any point less than their difference away.
    std::copy(p, p + 3, match.position);
    const double reach = std::sqrt(double(outer));
    match.reach = std::max(0.0, reach - std::sqrt(double(bound)) - kReachSlack * reach);
}

int LocalIcp::nearestK(const float p[3], int k, std::uint32_t *indices, float *squaredDistances) const
{
    if (k < 1)
        return 0;
    nanoflann::KNNResultSet<float, std::uint32_t> result(static_cast<std::size_t>(k));
    result.init(indices, squaredDistances);
    m_tree->search(result, p);
    return int(result.size());
}

float LocalIcp::run(const float *data, int count, DenseMatrix &r, DenseMatrix &t,
                    std::int64_t iterationLimit, float delta)
{
    if (!m_tree)
        throw RegistrationError("ERROR: The k-d tree is not built");
    if (count < 1)
        throw RegistrationError("ERROR: Cannot refine a registration of no points");
    m_lastIterations = 0;
    const int n = count;
    // Matches kept from the last run stay valid: they hold where each point
    // was asked, not which data it was.
    if (m_matches.size() != std::size_t(n))
        m_matches.assign(std::size_t(n), Match{});
    DenseMatrix matched(n, 3), moved(n, 3);
    float previous = -1.0f;
    float error = -1.0f;
    for (std::int64_t it = 0; it < iterationLimit; ++it) {
        float rf[3][3], tf[3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                rf[i][j] = float(r(i, j));
            tf[i] = float(t(i, 0));
        }
        double modelSum[3] = {0, 0, 0}, dataSum[3] = {0, 0, 0};
        error = 0.0f;
        for (int i = 0; i < n; ++i) {
            const float *d = data + std::size_t(i) * 3;
            float y[3];
            for (int k = 0; k < 3; ++k)
                y[k] = ((rf[k][0] * d[0] + rf[k][1] * d[1]) + rf[k][2] * d[2]) + tf[k];
            Match &match = m_matches[std::size_t(i)];
            track(y, std::numeric_limits<float>::max(), match);
            // Only a point no float distance reaches (infinite coordinates) finds none.
            const std::uint32_t idx = match.index == Match::kNone ? 0 : match.index;
            const float sq = match.squaredDistance;
            error = float(double(error) + double(sq));
            const float *mp = m_model.data() + std::size_t(idx) * 3;
            for (int k = 0; k < 3; ++k) {
                matched(i, k) = mp[k];
                moved(i, k) = y[k];
                modelSum[k] += mp[k];
                dataSum[k] += y[k];
            }
        }
        ++m_lastIterations;
        if (previous > 0.0f && previous - error < float(n) * delta)
            break;
        // A perfect match cannot improve; going on would only repeat it.
        if (error == 0.0f)
            break;
        previous = error;
        DenseMatrix modelCentroid(1, 3), dataCentroid(1, 3);
        for (int k = 0; k < 3; ++k) {
            modelCentroid(0, k) = modelSum[k] / double(n);
            dataCentroid(0, k) = dataSum[k] / double(n);
        }
        const DenseMatrix ones = DenseMatrix::allOnes(n, 1);
        const DenseMatrix centredModel = matched.subtract(ones.multiply(modelCentroid));
        const DenseMatrix centredData = moved.subtract(ones.multiply(dataCentroid));
        const DenseMatrix h = centredData.transposed().multiply(centredModel);
        DenseMatrix u, w, v;
        h.decomposeSvd(u, w, v);
        DenseMatrix step = v.multiply(u.transposed());
        DenseMatrix flip = DenseMatrix::identity(3);
        flip(2, 2) = determinantOf(step);
        step = v.multiply(flip).multiply(u.transposed());
        const DenseMatrix tStep = modelCentroid.transposed().subtract(step.multiply(dataCentroid.transposed()));
        r = step.multiply(r);
        t = step.multiply(t).add(tStep);
    }
    return error;
}

} // namespace ps
