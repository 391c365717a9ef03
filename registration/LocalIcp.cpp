#include "registration/LocalIcp.h"

#include "registration/RegistrationError.h"

#include <nanoflann.hpp>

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
    m_hints.clear();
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
    const bool hinted = m_hints.size() == std::size_t(n);
    if (!hinted)
        m_hints.assign(std::size_t(n), 0);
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
            float sq;
            const std::uint32_t idx = hinted || it > 0 ? nearestFrom(y, m_hints[std::size_t(i)], sq) : nearest(y, sq);
            m_hints[std::size_t(i)] = idx;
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
