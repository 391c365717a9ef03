#include "registration/PoseRefinement.h"

#include "registration/DistanceTransform3D.h"
#include "registration/LocalIcp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ps {

namespace {

// The grid's distance, no further than the cap, so that a few points far
// from the model do not outweigh the many that fit.
double cappedGridSquare(const DistanceTransform3D &grid, const float p[3])
{
    const double cap = 2.0 * PoseRefinement::kCap;
    const double d = double(grid.distance(p[0], p[1], p[2]));
    // min(d, cap) without a branch: whether a point lies beyond the cap is
    // a coin toss for a place that half fits.
#if defined(__SSE2__)
    const double capped = _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(d), _mm_set_sd(cap)));
#else
    const double capped = std::min(d, cap);
#endif
    return capped * capped;
}

} // namespace

RigidPose RigidPose::fromMatrices(const DenseMatrix &r, const DenseMatrix &t)
{
    RigidPose pose;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            pose.r[i][j] = r(i, j);
        pose.t[i] = t(i, 0);
    }
    return pose;
}

void RigidPose::toMatrices(DenseMatrix &rOut, DenseMatrix &tOut) const
{
    rOut = DenseMatrix(3, 3);
    tOut = DenseMatrix(3, 1);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            rOut(i, j) = r[i][j];
        tOut(i, 0) = t[i];
    }
}

void RigidPose::apply(const float p[3], float out[3]) const
{
    for (int k = 0; k < 3; ++k)
        out[k] = float(r[k][0] * p[0] + r[k][1] * p[1] + r[k][2] * p[2] + t[k]);
}

RigidPose RigidPose::turnedAbout(const double axis[3], double angle, const double centre[3]) const
{
    // Rodrigues' rotation S; about a point c it moves x to S (x - c) + c.
    const double c = std::cos(angle), sn = std::sin(angle), k = 1.0 - c;
    const double cross[3][3] = {{0, -axis[2], axis[1]}, {axis[2], 0, -axis[0]}, {-axis[1], axis[0], 0}};
    double s[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            s[i][j] = (i == j ? c : 0.0) + k * axis[i] * axis[j] + sn * cross[i][j];
    RigidPose turned;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            turned.r[i][j] = s[i][0] * r[0][j] + s[i][1] * r[1][j] + s[i][2] * r[2][j];
        turned.t[i] = centre[i];
        for (int m = 0; m < 3; ++m)
            turned.t[i] += s[i][m] * (t[m] - centre[m]);
    }
    return turned;
}

RigidPose RigidPose::compose(const RigidPose &a, const RigidPose &b)
{
    RigidPose c;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            c.r[i][j] = a.r[i][0] * b.r[0][j] + a.r[i][1] * b.r[1][j] + a.r[i][2] * b.r[2][j];
        c.t[i] = a.t[i] + a.r[i][0] * b.t[0] + a.r[i][1] * b.t[1] + a.r[i][2] * b.t[2];
    }
    return c;
}

double RigidPose::angleBetween(const RigidPose &a, const RigidPose &b)
{
    // trace(A B^T) = 1 + 2 cos(angle)
    double trace = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            trace += a.r[i][k] * b.r[i][k];
    return std::acos(std::clamp((trace - 1.0) * 0.5, -1.0, 1.0));
}

void principalAxes(const float *points, int count, double centre[3], double axes[3][3])
{
    centre[0] = centre[1] = centre[2] = 0.0;
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            centre[k] += points[3 * i + k];
    for (int k = 0; k < 3; ++k)
        centre[k] /= std::max(1, count);
    DenseMatrix covariance(3, 3);
    for (int i = 0; i < count; ++i) {
        const double d[3] = {points[3 * i] - centre[0], points[3 * i + 1] - centre[1], points[3 * i + 2] - centre[2]};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                covariance(a, b) += d[a] * d[b];
    }
    // Symmetric and positive semi-definite: its singular vectors are its
    // eigenvectors, widest spread first.
    DenseMatrix u, w, v;
    covariance.decomposeSvd(u, w, v);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            axes[i][j] = u(i, j);
}

PoseRefinement::PoseRefinement(const LocalIcp &model, const DistanceTransform3D &grid, const float *data, int count)
    : m_model(model), m_grid(grid), m_data(data), m_count(count)
{
}

const float *PoseRefinement::normalOf(std::uint32_t index)
{
    if (m_normals.empty()) {
        m_normals.assign(3 * std::size_t(m_model.modelCount()), 0.0f);
        m_normalKnown.assign(std::size_t(m_model.modelCount()), 0);
    }
    float *normal = m_normals.data() + 3 * std::size_t(index);
    if (m_normalKnown[index])
        return normal;
    m_normalKnown[index] = 1;
    std::uint32_t neighbours[kNormalNeighbours];
    float squares[kNormalNeighbours];
    const int found = m_model.nearestK(m_model.point(index), kNormalNeighbours, neighbours, squares);
    if (found < 3)
        return normal;
    float patch[3 * kNormalNeighbours];
    for (int k = 0; k < found; ++k)
        std::copy(m_model.point(neighbours[k]), m_model.point(neighbours[k]) + 3, patch + 3 * k);
    double centre[3], axes[3][3];
    principalAxes(patch, found, centre, axes);
    // The direction of least spread is the surface's normal.
    for (int k = 0; k < 3; ++k)
        normal[k] = float(axes[k][2]);
    return normal;
}

namespace {

// Solves the 6 x 6 system a x = b in place by elimination with partial
// pivoting; false when it is singular.
bool solve6(double a[6][6], double b[6], double x[6])
{
    for (int c = 0; c < 6; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 6; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        if (!(std::fabs(a[pivot][c]) > 1e-15))
            return false;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (int r = c + 1; r < 6; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < 6; ++k)
                a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    for (int r = 5; r >= 0; --r) {
        double sum = b[r];
        for (int k = r + 1; k < 6; ++k)
            sum -= a[r][k] * x[k];
        x[r] = sum / a[r][r];
    }
    return true;
}

} // namespace

void PoseRefinement::refine(RigidPose &pose, int stride, int iterations)
{
    refineOn(pose, m_data, m_count, stride, iterations);
}

void PoseRefinement::refineOn(RigidPose &pose, const float *points, int count, int stride, int iterations)
{
    const int n = (count + stride - 1) / stride;
    std::vector<float> moved(3 * std::size_t(n));
    std::vector<std::uint32_t> match(static_cast<std::size_t>(n));
    std::vector<float> squares(static_cast<std::size_t>(n));
    std::vector<LocalIcp::Match> tracked(static_cast<std::size_t>(n));
    const float limit = float(kReject * kReject);
    // Pairs beyond the limit are left out, so their searches need not look further.
    const float bound = std::nextafter(limit, std::numeric_limits<float>::infinity());
    for (int it = 0; it < iterations; ++it) {
        for (int i = 0; i < n; ++i) {
            float *y = moved.data() + 3 * std::size_t(i);
            pose.apply(points + 3 * std::size_t(i) * std::size_t(stride), y);
            const std::size_t at = std::size_t(i);
            LocalIcp::Match &t = tracked[at];
            m_model.track(y, bound, t);
            match[at] = t.index;
            squares[at] = t.index == LocalIcp::Match::kNone ? std::numeric_limits<float>::infinity() : t.squaredDistance;
        }
        double centre[3] = {0, 0, 0};
        int used = 0;
        for (int i = 0; i < n; ++i) {
            if (squares[std::size_t(i)] > limit)
                continue;
            ++used;
            for (int k = 0; k < 3; ++k)
                centre[k] += moved[3 * std::size_t(i) + k];
        }
        if (used < 6)
            break;
        for (int k = 0; k < 3; ++k)
            centre[k] /= used;
        // Point to plane: the small turn w and shift s that bring each moved
        // point onto the tangent plane of its match, about the points' centre.
        double a[6][6] = {}, b[6] = {};
        for (int i = 0; i < n; ++i) {
            if (squares[std::size_t(i)] > limit)
                continue;
            const float *y = moved.data() + 3 * std::size_t(i);
            const float *m = m_model.point(match[std::size_t(i)]);
            const float *nm = normalOf(match[std::size_t(i)]);
            const double d[3] = {y[0] - centre[0], y[1] - centre[1], y[2] - centre[2]};
            const double row[6] = {d[1] * nm[2] - d[2] * nm[1], d[2] * nm[0] - d[0] * nm[2], d[0] * nm[1] - d[1] * nm[0],
                                   nm[0], nm[1], nm[2]};
            const double residual = (m[0] - y[0]) * nm[0] + (m[1] - y[1]) * nm[1] + (m[2] - y[2]) * nm[2];
            for (int r = 0; r < 6; ++r) {
                for (int c = 0; c < 6; ++c)
                    a[r][c] += row[r] * row[c];
                b[r] += row[r] * residual;
            }
        }
        // A little damping keeps a flat or round patch, free to slide or
        // spin, from taking a wild step.
        double trace = 0.0;
        for (int r = 0; r < 6; ++r)
            trace += a[r][r];
        for (int r = 0; r < 6; ++r)
            a[r][r] += 1e-6 * trace / 6.0 + 1e-12;
        double x[6];
        if (!solve6(a, b, x))
            break;
        const double angle = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        const double shift = std::sqrt(x[3] * x[3] + x[4] * x[4] + x[5] * x[5]);
        const double axis[3] = {angle > 0 ? x[0] / angle : 1.0, angle > 0 ? x[1] / angle : 0.0,
                                angle > 0 ? x[2] / angle : 0.0};
        RigidPose next = pose.turnedAbout(axis, angle, centre);
        for (int k = 0; k < 3; ++k)
            next.t[k] += x[3 + k];
        pose = next;
        if (angle < 1e-6 && shift < 1e-7)
            break;
    }
}

double PoseRefinement::cappedError(const RigidPose &pose, int stride) const
{
    return cappedErrorOn(pose, m_data, m_count, stride);
}

double PoseRefinement::cappedErrorOn(const RigidPose &pose, const float *points, int count, int stride) const
{
    const double cap = kCap * kCap;
    // The least float above the cap: any distance that search leaves out is capped anyway.
    float beyondCap = float(cap);
    if (!(double(beyondCap) > cap))
        beyondCap = std::nextafter(beyondCap, std::numeric_limits<float>::infinity());
    double sum = 0.0;
    int used = 0;
    for (int i = 0; i < count; i += stride, ++used) {
        float y[3];
        pose.apply(points + 3 * std::size_t(i), y);
        const float square = m_model.nearestSquareBelow(y, beyondCap);
        sum += std::min(double(square), cap);
    }
    return sum / std::max(1, used);
}

std::vector<RigidPose> PoseRefinement::placeTranslations(const RigidPose &pose, double halfWidth, int count) const
{
    constexpr int kSample = 128;
    constexpr int kLatticeSteps = 6;
    constexpr int kRescored = 48;
    constexpr int kRefinedPlaces = 6;
    const int stride = std::max(1, m_count / kSample);
    std::vector<float> turned;
    for (int i = 0; i < m_count; i += stride) {
        const float *p = m_data + 3 * std::size_t(i);
        for (int k = 0; k < 3; ++k)
            turned.push_back(float(pose.r[k][0] * p[0] + pose.r[k][1] * p[1] + pose.r[k][2] * p[2]));
    }
    const int sampled = int(turned.size() / 3);
    // Over every `every`-th point of the sample. The sum only grows, so once
    // it passes `limit` the place cannot win, and the rest is skipped.
    const auto errorAt = [&](const double t[3], int every, double limit = std::numeric_limits<double>::infinity()) {
        double sum = 0.0;
        for (int i = 0; i < sampled && !(sum > limit); i += every) {
            const float q[3] = {float(turned[3 * std::size_t(i)] + t[0]), float(turned[3 * std::size_t(i) + 1] + t[1]),
                                float(turned[3 * std::size_t(i) + 2] + t[2])};
            sum += cappedGridSquare(m_grid, q);
        }
        return sum;
    };
    // A lattice over the whole cube about the current translation, judged
    // on a quarter of the sample; its best nodes again on all of it.
    struct Node
    {
        double error;
        int i, j, k;
    };
    const double step = halfWidth / kLatticeSteps;
    std::vector<Node> nodes;
    nodes.reserve(std::size_t(2 * kLatticeSteps + 1) * (2 * kLatticeSteps + 1) * (2 * kLatticeSteps + 1));
    // The kRescored smallest errors so far, largest on top: a node whose sum
    // passes that one is not among the best, whatever the rest adds.
    std::priority_queue<double> best;
    for (int i = -kLatticeSteps; i <= kLatticeSteps; ++i)
        for (int j = -kLatticeSteps; j <= kLatticeSteps; ++j)
            for (int k = -kLatticeSteps; k <= kLatticeSteps; ++k) {
                const double t[3] = {pose.t[0] + i * step, pose.t[1] + j * step, pose.t[2] + k * step};
                const bool full = int(best.size()) < kRescored;
                const double e = full ? errorAt(t, 4) : errorAt(t, 4, best.top());
                nodes.push_back({e, i, j, k});
                if (full) {
                    best.push(e);
                } else if (e < best.top()) {
                    best.pop();
                    best.push(e);
                }
            }
    const auto byError = [](const Node &a, const Node &b) { return a.error < b.error; };
    const std::size_t rescored = std::min(nodes.size(), std::size_t(kRescored));
    std::partial_sort(nodes.begin(), nodes.begin() + std::ptrdiff_t(rescored), nodes.end(), byError);
    nodes.resize(rescored);
    for (Node &node : nodes) {
        const double t[3] = {pose.t[0] + node.i * step, pose.t[1] + node.j * step, pose.t[2] + node.k * step};
        node.error = errorAt(t, 1);
    }
    std::sort(nodes.begin(), nodes.end(), byError);
    // The best nodes at least two steps apart, each refined on two finer
    // lattices about it, and only then ranked: on a lattice this coarse a
    // thin part fits nearly as well one plate's width aside, and the right
    // place often shows only once it is refined.
    struct Place
    {
        double error;
        double t[3];
    };
    std::vector<Place> refined;
    std::vector<const Node *> kept;
    for (const Node &node : nodes) {
        if (int(kept.size()) == kRefinedPlaces)
            break;
        bool apart = true;
        for (const Node *k : kept)
            apart = apart && std::max({std::abs(k->i - node.i), std::abs(k->j - node.j), std::abs(k->k - node.k)}) >= 2;
        if (!apart)
            continue;
        kept.push_back(&node);
        Place place{node.error, {pose.t[0] + node.i * step, pose.t[1] + node.j * step, pose.t[2] + node.k * step}};
        double fine = step * 0.5;
        for (int round = 0; round < 2; ++round, fine *= 0.5) {
            const double centre[3] = {place.t[0], place.t[1], place.t[2]};
            // The first round reaches a step and a half to each side, so
            // that a place between two layers of the lattice, across a
            // plate from the best node, is within reach.
            const int reach = round == 0 ? 3 : 2;
            for (int i = -reach; i <= reach; ++i)
                for (int j = -reach; j <= reach; ++j)
                    for (int k = -reach; k <= reach; ++k) {
                        const double t[3] = {centre[0] + i * fine, centre[1] + j * fine, centre[2] + k * fine};
                        const double e = errorAt(t, 1, place.error);
                        if (e < place.error) {
                            place.error = e;
                            std::copy(t, t + 3, place.t);
                        }
                    }
        }
        refined.push_back(place);
    }
    std::sort(refined.begin(), refined.end(), [](const Place &a, const Place &b) { return a.error < b.error; });
    // Two refinements that met in one place count once.
    std::vector<RigidPose> placed;
    for (const Place &place : refined) {
        if (int(placed.size()) == count)
            break;
        bool apart = true;
        for (const RigidPose &p : placed)
            apart = apart && std::max({std::fabs(p.t[0] - place.t[0]), std::fabs(p.t[1] - place.t[1]),
                                       std::fabs(p.t[2] - place.t[2])}) >= step;
        if (!apart)
            continue;
        RigidPose moved = pose;
        std::copy(place.t, place.t + 3, moved.t);
        placed.push_back(moved);
    }
    return placed;
}

std::vector<std::pair<double, RigidPose>> PoseRefinement::selfMaps(const double centre[3], const double axes[3][3])
{
    // A sample of the model, laid onto the model by each turn of a cube
    // about its centre and refined: the turns that then fit are the ways the
    // model nearly maps onto itself.
    const int modelCount = m_model.modelCount();
    const int stride = std::max(1, modelCount / kSelfSample);
    std::vector<float> sample;
    for (int i = 0; i < modelCount; i += stride)
        sample.insert(sample.end(), m_model.point(std::uint32_t(i)), m_model.point(std::uint32_t(i)) + 3);
    const int count = int(sample.size() / 3);
    RigidPose identity;
    std::vector<std::pair<double, RigidPose>> maps;
    for (RigidPose turn : cubeTurnsAfter(identity, axes)) {
        for (int k = 0; k < 3; ++k) {
            turn.t[k] = centre[k];
            for (int m = 0; m < 3; ++m)
                turn.t[k] -= turn.r[k][m] * centre[m];
        }
        refineOn(turn, sample.data(), count, 1, kSelfIterations);
        maps.emplace_back(cappedErrorOn(turn, sample.data(), count, 1), turn);
    }
    return maps;
}

std::vector<RigidPose> PoseRefinement::cubeTurnsAfter(const RigidPose &found, const double axes[3][3])
{
    // The 24 signed permutations of determinant +1, as S, give Q S Q^T in
    // the model's frame; the translation is placed afresh for each.
    static const int kOrders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
    std::vector<RigidPose> turns;
    for (int o = 0; o < 6; ++o) {
        const bool odd = o >= 3;
        for (int signs = 0; signs < 8; ++signs) {
            const int negatives = (signs & 1) + ((signs >> 1) & 1) + ((signs >> 2) & 1);
            if ((negatives % 2 == 1) != odd)
                continue;
            double s[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
            for (int i = 0; i < 3; ++i)
                s[i][kOrders[o][i]] = (signs >> i) & 1 ? -1.0 : 1.0;
            double m[3][3];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    m[i][j] = 0.0;
                    for (int a = 0; a < 3; ++a)
                        for (int b = 0; b < 3; ++b)
                            m[i][j] += axes[i][a] * s[a][b] * axes[j][b];
                }
            RigidPose turned;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    turned.r[i][j] = m[i][0] * found.r[0][j] + m[i][1] * found.r[1][j] + m[i][2] * found.r[2][j];
            turns.push_back(turned);
        }
    }
    return turns;
}

RigidPose PoseRefinement::choose(const RigidPose &found, const double centre[3], const double axes[3][3],
                                 double halfWidth)
{
    m_replaced = false;
    m_tried = 0;
    const double foundError = cappedError(found);
    // No pose could fit clearly better than one that already fits this well.
    if (!(kClearlyBetter * foundError - kMargin > 0.0))
        return found;
    // Every candidate is refined briefly on a sample; the few that fit best
    // are refined and judged on all the data.
    const int quickStride = std::max(1, m_count / kQuickSample);
    std::vector<std::pair<double, RigidPose>> quick;
    const auto tryPose = [&](RigidPose pose) {
        refine(pose, quickStride, kFirstIterations);
        quick.emplace_back(cappedError(pose, quickStride), pose);
    };
    tryPose(found);
    // Tilts of the found pose about the data where it landed, for a search
    // that ended near the answer but outside the refinement's reach.
    double landed[3] = {0, 0, 0};
    for (int i = 0; i < m_count; ++i) {
        float y[3];
        found.apply(m_data + 3 * std::size_t(i), y);
        for (int k = 0; k < 3; ++k)
            landed[k] += y[k] / m_count;
    }
    for (int k = 0; k < 3; ++k) {
        const double axis[3] = {axes[0][k], axes[1][k], axes[2][k]};
        for (double sign : {-1.0, 1.0}) {
            const RigidPose tilted = found.turnedAbout(axis, sign * kTilt, landed);
            tryPose(tilted);
            // A tilt of a thin part can leave it beside itself; placed afresh too.
            for (const RigidPose &pose : placeTranslations(tilted, halfWidth, 1))
                tryPose(pose);
        }
    }
    // Half turns of the data about its own axes where it landed: where the
    // model's axes lean from the scan's, as a boss on a plate makes them,
    // these still turn a scan laid upside down the right way over.
    {
        std::vector<float> moved(3 * std::size_t(m_count));
        for (int i = 0; i < m_count; ++i)
            found.apply(m_data + 3 * std::size_t(i), moved.data() + 3 * std::size_t(i));
        double dataCentre[3], dataAxes[3][3];
        principalAxes(moved.data(), m_count, dataCentre, dataAxes);
        for (int k = 0; k < 3; ++k) {
            const double axis[3] = {dataAxes[0][k], dataAxes[1][k], dataAxes[2][k]};
            const RigidPose over = found.turnedAbout(axis, 3.14159265358979323846, dataCentre);
            tryPose(over);
            for (const RigidPose &pose : placeTranslations(over, halfWidth, kPlaces))
                tryPose(pose);
        }
    }
    // The turns of a cube along the model's axes, each with the
    // translations that lay it best on the distance grid.
    for (const RigidPose &turn : cubeTurnsAfter(found, axes))
        for (const RigidPose &pose : placeTranslations(turn, halfWidth, kPlaces))
            tryPose(pose);
    // The ways the model nearly maps onto itself, after the found pose: a
    // scan that fits one of them fits the others nearly as well.
    for (const auto &map : selfMaps(centre, axes)) {
        if (RigidPose::angleBetween(map.second, RigidPose()) < kTilt)
            continue;
        tryPose(RigidPose::compose(map.second, found));
    }
    // The first few steps already show which turns lie far from any fit;
    // only the better ones are refined further on the sample.
    const auto byError = [](const auto &a, const auto &b) { return a.first < b.first; };
    std::sort(quick.begin(), quick.end(), byError);
    m_tried = int(quick.size());
    if (quick.size() > std::size_t(kSurvivors))
        quick.resize(std::size_t(kSurvivors));
    for (auto &candidate : quick) {
        refine(candidate.second, quickStride, kQuickIterations - kFirstIterations);
        candidate.first = cappedError(candidate.second, quickStride);
    }
    std::sort(quick.begin(), quick.end(), byError);
    RigidPose best = found;
    double bestError = foundError;
    // Candidates that the brief refinement brought to one pose are refined
    // on all the data once, so that the few full refinements go to
    // different poses.
    std::vector<RigidPose> distinct;
    for (std::size_t k = 0; k < quick.size() && int(distinct.size()) < kFullRefinements; ++k) {
        const RigidPose &pose = quick[k].second;
        const auto same = [&](const RigidPose &other) {
            return RigidPose::angleBetween(pose, other) < kSamePoseAngle &&
                   std::max({std::fabs(pose.t[0] - other.t[0]), std::fabs(pose.t[1] - other.t[1]),
                             std::fabs(pose.t[2] - other.t[2])}) < kSamePoseShift;
        };
        if (std::none_of(distinct.begin(), distinct.end(), same))
            distinct.push_back(pose);
    }
    for (std::size_t k = 0; k < distinct.size(); ++k) {
        RigidPose pose = distinct[k];
        refine(pose, 1, kMaxIterations);
        const double e = cappedError(pose);
        if (e < bestError) {
            bestError = e;
            best = pose;
        }
    }
    // The search's own answer stays unless another pose fits clearly better.
    if (!(bestError < kClearlyBetter * foundError - kMargin))
        return found;
    m_replaced = true;
    return best;
}

} // namespace ps
