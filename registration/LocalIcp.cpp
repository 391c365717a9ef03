#include "registration/LocalIcp.h"

#include "registration/RegistrationError.h"

#include <nanoflann.hpp>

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

// A searched point asks again only once it has moved this much further than
// its search could see; the wider ball costs little, and a point far from the
// model then skips its searches for a while.
constexpr float kFarWidening = 1.25f;
// Float squared distances carry a relative error of a few units in 2^-24;
// a reach shortened by far more than that keeps every skipped answer the one
// a search would give.
constexpr double kReachSlack = 1e-5;

// The nearest point to a query, as nanoflann's one-point result set keeps it
// (a point replaces the best only when strictly nearer, so the hint stays on a
// tie), and the second-nearest distance, which tells how far the query may
// move before the answer could change. The search is bounded by the second
// distance, so it visits every leaf the one-point search visits, in the same
// order.
struct TwoNearest
{
    std::uint32_t hint = LocalIcp::Match::kNone;
    std::uint32_t bestIndex = LocalIcp::Match::kNone;
    float best = 0.0f;
    float second = 0.0f;

    bool addPoint(float dist, std::uint32_t index)
    {
        if (index == hint)
            return true;
        if (dist < best) {
            second = best;
            best = dist;
            bestIndex = index;
        } else if (dist < second) {
            second = dist;
        }
        return true;
    }
    float worstDist() const { return second; }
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

    ModelCloud cloud;
    KdTree index;

    explicit Tree(const std::vector<float> &points)
        : cloud{&points}, index(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10)) {}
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
    m_tree->index.findNeighbors(result, p, nanoflann::SearchParams());
    return idx;
}

std::uint32_t LocalIcp::nearestFrom(const float p[3], std::uint32_t hint, float &squaredDistance) const
{
    std::uint32_t idx = 0;
    nanoflann::KNNResultSet<float, std::uint32_t> result(1);
    result.init(&idx, &squaredDistance);
    // Measured as the search measures its leaves, so that only a point
    // strictly nearer replaces the hint.
    result.addPoint(m_tree->index.distance.evalMetric(p, hint, 3), hint);
    m_tree->index.findNeighbors(result, p, nanoflann::SearchParams());
    return idx;
}

float LocalIcp::nearestSquareBelow(const float p[3], float bound) const
{
    NearestBelow result;
    result.worst = bound;
    m_tree->index.findNeighbors(result, p, nanoflann::SearchParams());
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
        if (moved < match.reach * match.reach) {
            if (match.index != Match::kNone)
                match.squaredDistance = m_tree->index.distance.evalMetric(p, match.index, 3);
            return;
        }
    }
    const float outer = std::min(bound * (kFarWidening * kFarWidening), std::numeric_limits<float>::max());
    TwoNearest result;
    result.hint = match.index;
    result.best = outer;
    result.second = outer;
    if (match.index != Match::kNone) {
        // Measured as the search measures its leaves.
        const float hinted = m_tree->index.distance.evalMetric(p, match.index, 3);
        if (hinted < outer) {
            result.best = hinted;
            result.bestIndex = match.index;
        }
    }
    m_tree->index.findNeighbors(result, p, nanoflann::SearchParams());
    match.index = result.bestIndex;
    match.squaredDistance = result.best;
    std::copy(p, p + 3, match.position);
    const double second = std::sqrt(double(result.second));
    if (result.bestIndex != Match::kNone)
        match.reach = 0.5 * (second - std::sqrt(double(result.best))) - kReachSlack * second;
    else
        match.reach = second - std::sqrt(double(bound)) - kReachSlack * second;
    // NaN (a query of NaN or infinite coordinates) and negative reaches both ask again next time.
    if (!(match.reach > 0.0))
        match.reach = 0.0;
}

int LocalIcp::nearestK(const float p[3], int k, std::uint32_t *indices, float *squaredDistances) const
{
    return int(m_tree->index.knnSearch(p, std::size_t(k), indices, squaredDistances));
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
