/*
 * Finds the rigid transform that lays one point set onto another and multiplies it into the
 * caller's matrix. run() checks both sets, shifts the data's box centre onto the model's, scales
 * both into one shared normalised frame, and gets a rotation and translation there from either the
 * small-set route or the global search. After a search with rotation expansions, choosePose() may
 * swap in a better pose. The result is then carried back to caller units. Statistics and the
 * half-width persist in members between runs, and a later run overwrites them.
 */
#include "registration/PointSetRegistration.h"

#include "registration/PoseRefinement.h"
#include "registration/RegistrationError.h"
#include "registration/SmallSetRegistration.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

namespace ps {

namespace {

bool allFinite(const QList<QVector3D> &points)
{
    for (const QVector3D &p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z()))
            return false;
    }
    return true;
}

bool matrixFinite(const QMatrix4x4 &m)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m(i, j)))
                return false;
    return true;
}

void checkInput(const QList<QVector3D> &model, const QList<QVector3D> &data)
{
    // Emptiness has to be ruled out first: sampledBox() reads points[0] without a check of its
    // own.
    if (model.isEmpty() || data.isEmpty())
        throw RegistrationError("Empty inputs for tavrelration. Stop.");
    // Later steps hold the point counts as int, so this bound keeps those casts from overflowing.
    if (model.size() > std::numeric_limits<int>::max() || data.size() > std::numeric_limits<int>::max())
        throw RegistrationError("ERROR: Too many points for a registration");
    // A NaN compares false with everything, so std::min and std::max would pass over it in the
    // boxes and it would reach the search unnoticed.
    if (!allFinite(model) || !allFinite(data))
        throw RegistrationError("ERROR: Registration points must be finite");
}

} // namespace

PointSetRegistration::Box PointSetRegistration::sampledBox(const QList<QVector3D> &points)
{
    const qsizetype count = points.size();
    const qsizetype taken = count >= kBoxSample ? kBoxSample : count;
    // With 2500 points the stride is 2 and the indices run 0, 2, up to 1998; below kBoxSample
    // every point is read.
    const qsizetype stride = count >= kBoxSample ? count / kBoxSample : 1;
    Box box{points[0], points[0]};
    for (qsizetype k = 1; k < taken; ++k) {
        const QVector3D &p = points[k * stride];
        for (int a = 0; a < 3; ++a) {
            box.lo[a] = std::min(box.lo[a], p[a]);
            box.hi[a] = std::max(box.hi[a], p[a]);
        }
    }
    return box;
}

QList<qsizetype> PointSetRegistration::dataSampleIndices(qsizetype count)
{
    const qsizetype n = count <= kDataSample ? count : kDataSample;
    QList<qsizetype> indices;
    if (n == 0)
        return indices;
    // The division rounds down, so the last index (n - 1) * stride stays below count: 2000 points
    // give stride 2 and end at 1598.
    const qsizetype stride = count / n;
    indices.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        indices.append(i * stride);
    return indices;
}

float PointSetRegistration::boxOffsetHalfWidth(const Box &data, const Box &unionBox, float scale)
{
    // The data may lie turned any way: its box still reaches at least its
    // thinnest half-extent to either side along every axis, so its centre
    // stays that far inside the union box's widest half-extent.
    float widest = 0.0f, thinnest = std::numeric_limits<float>::max();
    for (int a = 0; a < 3; ++a) {
        widest = std::max(widest, (unionBox.hi[a] - unionBox.lo[a]) * 0.5f * scale);
        thinnest = std::min(thinnest, (data.hi[a] - data.lo[a]) * 0.5f * scale);
    }
    // For example, a widest half-extent of 1 and a thinnest of 0.2 leave 0.8; the clamp guards
    // against a negative width.
    return std::max(0.0f, widest - thinnest);
}

void PointSetRegistration::choosePose(const GlobalIcp &search, const std::vector<float> &model,
                                      const std::vector<float> &data, DenseMatrix &r, DenseMatrix &t)
{
    const auto start = std::chrono::steady_clock::now();
    PoseRefinement refinement(search.localIcp, search.distanceGrid, data.data(), int(data.size() / 3));
    double centre[3], axes[3][3];
    principalAxes(model.data(), int(model.size() / 3), centre, axes);
    // r and t serve as both input and output, in normalised coordinates like the points. The
    // half-width must already be set for this run, as it bounds the translations tried for each
    // turn.
    const RigidPose chosen = refinement.choose(RigidPose::fromMatrices(r, t), centre, axes, m_translationHalfWidth);
    chosen.toMatrices(r, t);
    m_stats.turnsTried = refinement.tried();
    m_stats.turnReplaced = refinement.replaced();
    m_stats.choiceSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PointSetRegistration::run(QMatrix4x4 &out, const QList<QVector3D> &model, const QList<QVector3D> &data)
{
    checkInput(model, data);
    const Box modelBox = sampledBox(model);
    const Box dataBox = sampledBox(data);
    const QVector3D t0 = (modelBox.hi + modelBox.lo) * 0.5f - (dataBox.hi + dataBox.lo) * 0.5f;
    // Works on a copy so that a throw leaves the caller's matrix untouched. QMatrix4x4::translate
    // multiplies on the right, so the centring acts on a data point before anything already in the
    // matrix.
    QMatrix4x4 result = out;
    result.translate(t0);

    QVector3D lo, hi;
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(modelBox.lo[a], dataBox.lo[a] + t0[a]);
        hi[a] = std::max(modelBox.hi[a], dataBox.hi[a] + t0[a]);
    }
    // The centre g and half-size h map the longest side of the joint box to -1..1. A side from -10
    // to 30 gives g = 10, h = 20 and f = 0.05, so 30 becomes 1.
    const QVector3D g = (hi + lo) * 0.5f;
    const QVector3D extent = hi - lo;
    const float d = std::max(std::max(extent.z(), extent.y()), extent.x());
    const float h = d * 0.5f;
    const float f = 1.0f / h;
    // The negated test also catches NaN. An extent can overflow to infinity even with finite
    // points, and a tiny one can make 1 / h infinite.
    if (!(d > 0.0f) || !std::isfinite(d) || !std::isfinite(f))
        throw RegistrationError("ERROR: The point sets have no extent");

    // A partial scan moves its box centre away from where the same part sits
    // in the model: the search covers every offset the boxes leave it.
    m_translationHalfWidth = translationHalfWidth >= 0.0f
                                 ? translationHalfWidth
                                 : std::max(kMinTranslationHalfWidth, boxOffsetHalfWidth(dataBox, Box{lo, hi}, f));

    GlobalIcp search;
    search.setRotationDomain(3.1415f);
    search.setTranslationDomain(m_translationHalfWidth);
    search.setDistanceTransformSize(50);
    search.mseThreshold = 0.001f;
    search.maxRotationExpansions = maxRotationExpansions;

    const int modelCount = int(model.size());
    std::vector<float> modelPoints(3 * std::size_t(modelCount));
    for (int i = 0; i < modelCount; ++i)
        for (int a = 0; a < 3; ++a)
            modelPoints[3 * std::size_t(i) + a] = (model[i][a] - g[a]) * f;

    const QList<qsizetype> sample = dataSampleIndices(data.size());
    std::vector<float> dataPoints(3 * std::size_t(sample.size()));
    // The data takes the centring shift first, then the same g and f as the model, so that both
    // sets share one frame.
    for (qsizetype i = 0; i < sample.size(); ++i)
        for (int a = 0; a < 3; ++a)
            dataPoints[3 * std::size_t(i) + a] = ((data[sample[i]][a] + t0[a]) - g[a]) * f;

    DenseMatrix r;
    DenseMatrix t;
    if (SmallSetRegistration::applies(modelCount, int(sample.size()))) {
        SmallSetRegistration small;
        small.run(modelPoints.data(), modelCount, dataPoints.data(), int(sample.size()));
        // Starts from fresh statistics, so no figures from an earlier search remain beside the
        // ones set here.
        m_stats = GlobalIcp::Statistics();
        m_stats.directFits = small.fits;
        m_stats.refinements = 1;
        m_stats.icpIterations = small.icpIterations;
        r = small.bestR;
        t = small.bestT;
    } else {
        search.modelCount = modelCount;
        search.modelPoints = modelPoints.data();
        search.dataCount = int(sample.size());
        search.dataPoints = dataPoints.data();
        search.registerPoints();
        // Copied before choosePose(), which writes its own figures into m_stats; the other order
        // would overwrite them.
        m_stats = search.statistics();
        r = search.bestR;
        t = search.bestT;
        // Without rotation expansions the caller asks for the local
        // refinement alone, and gets it.
        if (maxRotationExpansions > 0)
            choosePose(search, modelPoints, dataPoints, r, t);
    }

    QMatrix4x4 m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m(i, j) = float(r(i, j));
        m(i, 3) = float(t(i, 0));
    }
    // Each call multiplies on the right, so the last one acts first: move g to the origin, scale
    // by f, apply the pose, scale by h, move back. The scales cancel in the rotation, while the
    // translation grows by h: 0.1 with h = 20 becomes 2 caller units.
    QMatrix4x4 chain;
    chain.translate(g);
    chain.scale(h);
    chain = chain * m;
    chain.scale(f);
    chain.translate(-g);
    result = chain * result;
    // Tested before out is assigned, which keeps the promise that it changes only on success.
    if (!matrixFinite(result))
        throw RegistrationError("ERROR: The registration did not give a finite transform");
    out = result;
}

} // namespace ps
