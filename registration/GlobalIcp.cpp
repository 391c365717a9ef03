/*
 * Searches for the rotation and translation that bring the data points closest to the model
 * points, by one branch and bound nested in another. The outer search splits cubes of rotation
 * vectors; for a cube it runs the inner search over translation cubes, once for an upper bound at
 * the cube's centre and once, with distances relaxed by rotation radii, for a lower bound. Each
 * new best pose is refined by local ICP, and its error then prunes both searches. The two levels
 * share bestError and the rotated points, which must be set before an inner search starts. Errors
 * are sums of squared distances read from the distance grid.
 */
#include "registration/GlobalIcp.h"

#include "registration/RegistrationError.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace ps {

namespace {

constexpr double kPi = 3.1415926536;
constexpr float kSqrt3 = 1.732050808f;
constexpr float kPiF = 3.14159265358979f;

// Adds the lifetime of the scope to a phase total.
class PhaseTimer
{
public:
    explicit PhaseTimer(double &total) : m_total(total), m_start(std::chrono::steady_clock::now()) {}
    // Adding the time in the destructor covers early returns, such as the budget stop in innerBnB,
    // and exceptions.
    ~PhaseTimer()
    {
        m_total += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    double &m_total;
    std::chrono::steady_clock::time_point m_start;
};

// max(x, 0) without a branch, which the compiler keeps for std::max since
// the two differ for a NaN; here a coin toss per point would cost more than
// the rest of the bound.
inline float nonNegative(float x)
{
#if defined(__SSE2__)
    return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(x), _mm_setzero_ps()));
#else
    return x < 0.0f ? 0.0f : x;
#endif
}

// Turns a rotation vector v of length t into a matrix: c * I + (1 - c) * a * a^T + s * [a]x, with
// the unit axis a = v / t. For v = (0, 0, pi/2) the first row is (0, -1, 0) and the second (1, 0,
// 0), so the x axis turns onto y.
void rodrigues(const float v[3], float t, float r[3][3])
{
    // A zero vector has no axis to divide out, so it gives the identity.
    if (!(t > 0.0f)) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[i][j] = i == j ? 1.0f : 0.0f;
        return;
    }
    const float a[3] = {v[0] / t, v[1] / t, v[2] / t};
    const float c = std::cos(t);
    const float s = std::sin(t);
    const float k = 1.0f - c;
    const float cross[3][3] = {{0.0f, -a[2], a[1]}, {a[2], 0.0f, -a[0]}, {-a[1], a[0], 0.0f}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = (i == j ? c : 0.0f) + k * a[i] * a[j] + s * cross[i][j];
}

} // namespace

// The default cube from -pi to pi encloses the ball of radius pi, which holds a vector for every
// rotation.
GlobalIcp::GlobalIcp()
{
    initRotationNode.corner[0] = initRotationNode.corner[1] = initRotationNode.corner[2] = -kPiF;
    initRotationNode.width = 2.0f * kPiF;
    initRotationNode.lowerBound = 0.0f;
    initRotationNode.level = 0;
    bestR = DenseMatrix::identity(3);
    bestT = DenseMatrix(3, 1);
}

void GlobalIcp::setRotationDomain(float h)
{
    initRotationNode.corner[0] = initRotationNode.corner[1] = initRotationNode.corner[2] = -h;
    initRotationNode.width = 2.0f * h;
}

void GlobalIcp::setTranslationDomain(float h)
{
    initTranslationNode.corner[0] = initTranslationNode.corner[1] = initTranslationNode.corner[2] = -h;
    initTranslationNode.width = 2.0f * h;
    initTranslationNode.lowerBound = 0.0f;
}

void GlobalIcp::setDistanceTransformSize(int n)
{
    distanceGrid.size = n;
    distanceGrid.expandFactor = 2.0;
}

// The negated test also rejects a NaN threshold. A budget of 0 is allowed and leaves just the ICP
// result from the starting pose.
void GlobalIcp::validate() const
{
    if (modelCount < 1 || dataCount < 1 || !modelPoints || !dataPoints)
        throw RegistrationError("ERROR: Registration needs model and data points");
    if (!(mseThreshold > 0.0f) || !std::isfinite(mseThreshold))
        throw RegistrationError("ERROR: The mean squared error threshold must be positive and finite");
    if (maxRotationExpansions < 0)
        throw RegistrationError("ERROR: The rotation expansion budget must not be negative");
}

// The grid must exist before the search reads its scale and distances, and initialize() must fill
// the buffers that outerBnB() works in. The pose is left in bestR and bestT, mapping data onto the
// model; the return value is its summed squared error.
float GlobalIcp::registerPoints()
{
    validate();
    m_stats = Statistics();
    buildGrid();
    initialize();
    const float error = outerBnB();
    release();
    return error;
}

void GlobalIcp::buildGrid()
{
    const std::size_t count = std::size_t(modelCount);
    std::vector<double> x(count), y(count), z(count);
    for (int i = 0; i < modelCount; ++i) {
        x[i] = modelPoints[3 * std::size_t(i)];
        y[i] = modelPoints[3 * std::size_t(i) + 1];
        z[i] = modelPoints[3 * std::size_t(i) + 2];
    }
    PhaseTimer timer(m_stats.gridSeconds);
    distanceGrid.build(x.data(), y.data(), z.data(), modelCount);
}

void GlobalIcp::initialize()
{
    const std::size_t n = std::size_t(dataCount);
    m_dataNorms.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float *p = dataPoints + 3 * i;
        m_dataNorms[i] = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    }
    // Old radii depend on the previous data and rotation domain, so they are dropped. Levels 0 to
    // 19 are prepared here, after the norms they need; deeper ones are appended on demand.
    m_rotationRadii.clear();
    for (int l = 0; l < 20; ++l)
        rotationRadii(l);
    m_rotatedGrid.assign(3 * n, 0.0);
    m_icpMovedData.assign(3 * n, 0.0f);
    m_modelCopy.assign(modelPoints, modelPoints + 3 * std::size_t(modelCount));
    m_dataCopy.assign(dataPoints, dataPoints + 3 * n);
    {
        PhaseTimer timer(m_stats.treeSeconds);
        localIcp.build(m_modelCopy.data(), modelCount);
    }
    localIcp.errorDelta = float(double(mseThreshold) / 10000.0);
    bestRotationNode = initRotationNode;
    bestTranslationNode = initTranslationNode;
    bestR = DenseMatrix::identity(3);
    bestT = DenseMatrix(3, 1);
    // Bounds are sums over the points, so the mean threshold is scaled up: 1000 points at 0.001
    // give 1.0.
    sseThreshold = float(dataCount) * mseThreshold;
}

void GlobalIcp::release()
{
    m_dataNorms = {};
    m_rotationRadii = {};
    m_rotatedGrid = {};
    m_icpMovedData = {};
    m_modelCopy = {};
    m_dataCopy = {};
}

// Bounds how far a point at distance norm from the origin can move when the rotation varies from a
// cube's centre to its corner. The half diagonal sqrt(3) * s limits the angle, and the chord of
// that angle is the radius. With a root width of 2 pi, level 2 has s = 0.785, an angle of 1.36 and
// a radius of about 1.26 * norm. Past pi the sine would shrink again, so the angle is capped
// there, giving 2 * norm.
float GlobalIcp::rotationRadius(float rootWidth, int level, float norm)
{
    const float s = float(double(rootWidth) / std::ldexp(1.0, level) * 0.5);
    float angle = kSqrt3 * s;
    if (angle > kPi)
        angle = 3.1415927f;
    return 2.0f * std::sin(angle / 2.0f) * norm;
}

const std::vector<float> &GlobalIcp::rotationRadii(int level)
{
    while (int(m_rotationRadii.size()) <= level) {
        const int l = int(m_rotationRadii.size());
        std::vector<float> radii(m_dataNorms.size());
        for (std::size_t i = 0; i < radii.size(); ++i)
            radii[i] = rotationRadius(initRotationNode.width, l, m_dataNorms[i]);
        m_rotationRadii.push_back(std::move(radii));
    }
    return m_rotationRadii[std::size_t(level)];
}

float GlobalIcp::gridError(const float *points) const
{
    float error = 0.0f;
    for (int i = 0; i < dataCount; ++i) {
        const float *p = points + 3 * std::size_t(i);
        const float d = distanceGrid.distance(p[0], p[1], p[2]);
        error += d * d;
    }
    return error;
}

// Refines r and t in place, then measures the moved points on the grid, so that the result is
// comparable with bestError, which comes from the same grid.
float GlobalIcp::icp(DenseMatrix &r, DenseMatrix &t)
{
    PhaseTimer timer(m_stats.polishSeconds);
    localIcp.run(m_dataCopy.data(), dataCount, r, t, localIcp.maxIterations, localIcp.errorDelta);
    ++m_stats.refinements;
    m_stats.icpIterations += localIcp.lastIterations();
    for (int i = 0; i < dataCount; ++i) {
        const float *p = dataPoints + 3 * std::size_t(i);
        float *q = m_icpMovedData.data() + 3 * std::size_t(i);
        for (int k = 0; k < 3; ++k)
            q[k] = float(r(k, 1) * p[1] + r(k, 0) * p[0] + r(k, 2) * p[2] + t(k, 0));
    }
    return gridError(m_icpMovedData.data());
}

template <bool WithRadii>
void GlobalIcp::childBounds(const double origins[3][2], const float *radii, float u, float best, float upper[8],
                            float lower[8]) const
{
    // The eight children's sums side by side, each added up point by point
    // in the same order as alone. Both sums only grow, and the upper one
    // never falls below the lower: once every child's lower sum has reached
    // the best, none can improve the best or enter the queue, and the rest
    // is skipped.
    const double *g = m_rotatedGrid.data();
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    const __m128 reach = _mm_set1_ps(u);
    const __m128 limit = _mm_set1_ps(best);
    __m128 up[2] = {zero, zero}, low[2] = {zero, zero};
    for (int i = 0; i < dataCount; ++i, g += 3) {
        if ((_mm_movemask_ps(_mm_cmplt_ps(low[0], limit)) | _mm_movemask_ps(_mm_cmplt_ps(low[1], limit))) == 0)
            break;
        const double x[2] = {origins[0][0] + g[0], origins[0][1] + g[0]};
        const double y[2] = {origins[1][0] + g[1], origins[1][1] + g[1]};
        const double z[2] = {origins[2][0] + g[2], origins[2][1] + g[2]};
        __m128 eight[2];
        distanceGrid.distancesAtPairs(x, y, z, eight[0], eight[1]);
        for (int h = 0; h < 2; ++h) {
            __m128 v = eight[h];
            if (WithRadii)
                v = _mm_max_ps(_mm_sub_ps(v, _mm_set1_ps(radii[i])), zero);
            up[h] = _mm_add_ps(up[h], _mm_mul_ps(v, v));
            const __m128 gap = _mm_max_ps(_mm_sub_ps(v, reach), zero);
            low[h] = _mm_add_ps(low[h], _mm_mul_ps(gap, gap));
        }
    }
    _mm_storeu_ps(upper, up[0]);
    _mm_storeu_ps(upper + 4, up[1]);
    _mm_storeu_ps(lower, low[0]);
    _mm_storeu_ps(lower + 4, low[1]);
#else
    float d[8];
    for (int j = 0; j < 8; ++j)
        upper[j] = lower[j] = 0.0f;
    for (int i = 0; i < dataCount; ++i, g += 3) {
        if (std::none_of(lower, lower + 8, [best](float l) { return l < best; }))
            break;
        const double x[2] = {origins[0][0] + g[0], origins[0][1] + g[0]};
        const double y[2] = {origins[1][0] + g[1], origins[1][1] + g[1]};
        const double z[2] = {origins[2][0] + g[2], origins[2][1] + g[2]};
        distanceGrid.distancesAtPairs(x, y, z, d);
        for (int j = 0; j < 8; ++j) {
            float v = d[j];
            if (WithRadii)
                v = nonNegative(v - radii[i]);
            upper[j] += v * v;
            const float gap = nonNegative(v - u);
            lower[j] += gap * gap;
        }
    }
#endif
}

// Best-first search over translations for the rotation held in m_rotatedGrid. It starts from
// bestError, so without an improvement it returns that value and leaves out untouched. Null radii
// give the error at this exact rotation; with radii the result serves as the lower bound of a
// rotation cube.
float GlobalIcp::innerBnB(const float *radii, TranslationNode *out)
{
    PhaseTimer timer(m_stats.boundSeconds);
    float best = bestError;
    TranslationQueue queue;
    queue.push(initTranslationNode);
    int expanded = 0;
    while (!queue.empty()) {
        const TranslationNode node = queue.top();
        // The top node has the smallest lower bound, so no remaining cube can improve the best by
        // the threshold or more.
        if (sseThreshold > best - node.lowerBound)
            break;
        if (++expanded > kInnerNodeBudget) {
            // A poor fit can need millions of translation cubes before the
            // bounds meet. Stop with values that stay valid: the best error
            // reached is an upper bound, and the smallest lower bound left
            // in the queue is a lower bound of the relaxed problem.
            ++m_stats.innerBudgetHits;
            return radii ? std::min(best, node.lowerBound) : best;
        }
        queue.pop();
        const float w = node.width * 0.5f;
        // Half the diagonal of a child cube, sqrt(3) / 2 times its edge.
        const float u = float(double(w) * 0.866025404);
        // Each axis has two child corners; the centres in grid units.
        float corners[3][2];
        double origins[3][2];
        const double mins[3] = {distanceGrid.xMin, distanceGrid.yMin, distanceGrid.zMin};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 2; ++b) {
                corners[a][b] = node.corner[a] + float(b) * w;
                // The minimum and the 0.5 enter here and not in rotateData(), so each sum counts
                // them once. With minimum -5 and scale 2.5, centre 1 gives 15.5 and a rotated
                // coordinate 3 gives 7.5; their sum 23 is the grid position of 4.
                origins[a][b] = (double(corners[a][b] + w * 0.5f) - mins[a]) * distanceGrid.scale + 0.5;
            }
        // The sums take the best as it was before the first child: a child
        // whose lower sum passes it also passes any smaller best, so the
        // skipped children and the decisions below are the same as for
        // children summed one after another.
        float uppers[8], lowers[8];
        if (radii)
            childBounds<true>(origins, radii, u, best, uppers, lowers);
        else
            childBounds<false>(origins, nullptr, u, best, uppers, lowers);
        for (int j = 0; j < 8; ++j) {
            TranslationNode child{};
            child.width = w;
            // The same bit order as distancesAtPairs(), which ties uppers[j] and lowers[j] to this
            // corner.
            for (int a = 0; a < 3; ++a)
                child.corner[a] = corners[a][(j >> a) & 1];
            const float upper = uppers[j], lower = lowers[j];
            ++m_stats.boundEvaluations;
            child.upperBound = upper;
            child.lowerBound = lower;
            if (upper < best) {
                best = upper;
                if (out) {
                    for (int a = 0; a < 3; ++a)
                        out->corner[a] = child.corner[a];
                    out->width = child.width;
                }
            }
            if (lower >= best)
                continue;
            queue.push(child);
        }
    }
    return best;
}

// Works on copies, so a refinement that ends no better leaves the best pose as it was.
void GlobalIcp::polishBest()
{
    DenseMatrix r = bestR, t = bestT;
    const float e = icp(r, t);
    if (e < bestError) {
        bestError = e;
        bestR = std::move(r);
        bestT = std::move(t);
    }
}

// Scales the rotated points to grid units without an offset, which the translation centres carry.
// Must run before innerBnB().
void GlobalIcp::rotateData(const float r[3][3])
{
    for (int i = 0; i < dataCount; ++i) {
        const float *p = dataPoints + 3 * std::size_t(i);
        double *g = m_rotatedGrid.data() + 3 * std::size_t(i);
        for (int k = 0; k < 3; ++k)
            g[k] = double(r[k][0] * p[0] + r[k][1] * p[1] + r[k][2] * p[2]) * distanceGrid.scale;
    }
}

// Nodes leave the queue by rising lower bound, so the first one that reaches bestError shows that
// the rest cannot improve it either.
void GlobalIcp::pruneQueue(RotationQueue &queue) const
{
    RotationQueue kept;
    while (!queue.empty() && queue.top().lowerBound < bestError) {
        kept.push(queue.top());
        queue.pop();
    }
    queue.swap(kept);
}

void GlobalIcp::evaluateRotationChild(RotationQueue &queue, const RotationNode &node)
{
    RotationNode child = node;
    const float centre[3] = {child.corner[0] + child.width * 0.5f, child.corner[1] + child.width * 0.5f,
                             child.corner[2] + child.width * 0.5f};
    const float t = std::sqrt(centre[0] * centre[0] + centre[1] * centre[1] + centre[2] * centre[2]);
    // The cube lies wholly outside the ball of radius pi, where vectors repeat rotations found
    // inside it. In the default domain the outermost cube of the third split has t = 4.76 and half
    // diagonal 0.68; 4.08 exceeds pi, so it is skipped.
    if (double(t) - double(child.width) * std::sqrt(3.0) * 0.5 > kPi)
        return;
    float r[3][3];
    rodrigues(centre, t, r);
    rotateData(r);
    TranslationNode translation = initTranslationNode;
    const float upper = innerBnB(nullptr, &translation);
    if (upper < bestError) {
        bestError = upper;
        bestRotationNode = child;
        bestTranslationNode = translation;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                bestR(i, j) = r[i][j];
            bestT(i, 0) = translation.corner[i] + translation.width * 0.5f;
        }
        // Refining before pruning lets the queue, and the lower bound search below, profit from
        // the smaller error.
        polishBest();
        pruneQueue(queue);
    }
    // Still uses the points rotated above, since ICP writes to a separate buffer. The level must
    // match the cube's width, as it selects the radii.
    const float lower = innerBnB(rotationRadii(child.level).data(), nullptr);
    if (lower >= bestError)
        return;
    child.upperBound = upper;
    child.lowerBound = lower;
    queue.push(child);
}

// The unmoved data, refined once by ICP, gives the first bestError, so pruning has a limit before
// any cube is split.
float GlobalIcp::outerBnB()
{
    bestError = gridError(dataPoints);
    polishBest();
    RotationQueue queue;
    queue.push(initRotationNode);
    m_stats.stopReason = StopReason::QueueEmpty;
    while (!queue.empty()) {
        const RotationNode node = queue.top();
        queue.pop();
        // The popped node has the smallest lower bound, so the best error is within the threshold
        // of what the remaining cubes could reach.
        if (sseThreshold >= bestError - node.lowerBound) {
            m_stats.stopReason = StopReason::Threshold;
            break;
        }
        if (m_stats.expansions + 1 > maxRotationExpansions) {
            m_stats.stopReason = StopReason::ExpansionLimit;
            break;
        }
        ++m_stats.expansions;
        const float w = node.width * 0.5f;
        for (int j = 0; j < 8; ++j) {
            RotationNode child{};
            child.width = w;
            child.level = node.level + 1;
            for (int a = 0; a < 3; ++a)
                child.corner[a] = node.corner[a] + float((j >> a) & 1) * w;
            evaluateRotationChild(queue, child);
        }
    }
    return bestError;
}

} // namespace ps
