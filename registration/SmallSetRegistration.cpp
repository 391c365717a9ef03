/*
 * Fits two small point sets by brute force. run() scores the identity first, then pairs every
 * choice of up to three data points with every ordered choice of model points and hands each
 * pairing to tryFit(), which solves for the motion and keeps it if squaredError() drops. All
 * candidates, the ICP result included, are judged by that one measure, so bestError can only fall
 * during a run. The point arrays are borrowed, not copied, and must outlive the call.
 */
#include "registration/SmallSetRegistration.h"

#include "registration/LocalIcp.h"

#include <algorithm>
#include <limits>

namespace ps {

namespace {

// The sign tells a rotation (+1) from a reflection (-1) when the matrix is orthogonal.
double determinant3x3(const DenseMatrix &m)
{
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0))
           + m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// Calls visit(indices) for every way to pick `size` of `count` indices,
// ordered (all arrangements) or not (ascending only).
template <class Visit>
void pick(int count, int size, bool ordered, int *indices, int at, Visit &&visit)
{
    if (at == size) {
        visit();
        return;
    }
    // Unordered picks start after the previous index, so {0,1,2} comes up once; ordered picks
    // restart at 0 and give all six arrangements of it.
    for (int i = ordered || at == 0 ? 0 : indices[at - 1] + 1; i < count; ++i) {
        // Matters for ordered picks, where the restart at 0 would otherwise use an index twice.
        if (std::find(indices, indices + at, i) != indices + at)
            continue;
        indices[at] = i;
        pick(count, size, ordered, indices, at + 1, visit);
    }
}

} // namespace

SmallSetRegistration::SmallSetRegistration() : bestR(DenseMatrix::identity(3)), bestT(3, 1) {}

float SmallSetRegistration::squaredError(const DenseMatrix &r, const DenseMatrix &t) const
{
    double error = 0.0;
    for (int i = 0; i < m_dataCount; ++i) {
        const float *d = m_data + 3 * i;
        double y[3];
        for (int k = 0; k < 3; ++k)
            y[k] = r(k, 0) * d[0] + r(k, 1) * d[1] + r(k, 2) * d[2] + t(k, 0);
        // Each data point takes its own nearest model point, so several may share one and model
        // points without a partner cost nothing.
        double nearest = std::numeric_limits<double>::max();
        for (int j = 0; j < m_modelCount; ++j) {
            const float *m = m_model + 3 * j;
            const double dx = y[0] - m[0], dy = y[1] - m[1], dz = y[2] - m[2];
            nearest = std::min(nearest, dx * dx + dy * dy + dz * dz);
        }
        error += nearest;
    }
    return float(error);
}

// The least-squares rotation and translation taking the picked data points
// onto the picked model points (a proper rotation, also for flat picks).
void SmallSetRegistration::tryFit(const int *dataIndices, const int *modelIndices, int size)
{
    ++fits;
    double dataCentre[3] = {0, 0, 0}, modelCentre[3] = {0, 0, 0};
    for (int p = 0; p < size; ++p)
        for (int k = 0; k < 3; ++k) {
            dataCentre[k] += m_data[3 * dataIndices[p] + k] / size;
            modelCentre[k] += m_model[3 * modelIndices[p] + k] / size;
        }
    DenseMatrix r = DenseMatrix::identity(3);
    // A single pair fixes no rotation, so the identity stays and the fit is a pure shift.
    if (size > 1) {
        DenseMatrix h(3, 3);
        // Sums the products of centred data (rows) and centred model (columns). With h = u w v^T,
        // the rotation that best turns data onto model is v u^T; swapping the two roles would give
        // its inverse.
        for (int p = 0; p < size; ++p)
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b)
                    h(a, b) += (m_data[3 * dataIndices[p] + a] - dataCentre[a])
                               * (m_model[3 * modelIndices[p] + b] - modelCentre[b]);
        DenseMatrix u, w, v;
        h.decomposeSvd(u, w, v);
        DenseMatrix flip = DenseMatrix::identity(3);
        // Three points always lie in a plane, which leaves the sign of the third direction open,
        // so v u^T may come out as a mirror image. Negating that direction turns a determinant of
        // -1 into +1.
        flip(2, 2) = determinant3x3(v.multiply(u.transposed())) < 0.0 ? -1.0 : 1.0;
        r = v.multiply(flip).multiply(u.transposed());
    }
    DenseMatrix t(3, 1);
    // Carries the data centroid exactly onto the model centroid, which is the best shift for any
    // given rotation.
    for (int k = 0; k < 3; ++k)
        t(k, 0) = modelCentre[k] - (r(k, 0) * dataCentre[0] + r(k, 1) * dataCentre[1] + r(k, 2) * dataCentre[2]);
    const float error = squaredError(r, t);
    // The error covers all the data points, not just the picked ones. On a tie the earlier fit
    // stays.
    if (error < bestError) {
        bestError = error;
        bestR = r;
        bestT = t;
    }
}

void SmallSetRegistration::run(const float *model, int modelCount, const float *data, int dataCount)
{
    m_model = model;
    m_data = data;
    m_modelCount = modelCount;
    m_dataCount = dataCount;
    bestR = DenseMatrix::identity(3);
    bestT = DenseMatrix(3, 1);
    // The identity sets the bar, so sets that already coincide are left unmoved.
    bestError = squaredError(bestR, bestT);
    const int size = std::min({3, modelCount, dataCount});
    int dataIndices[3] = {0, 0, 0};
    int modelIndices[3] = {0, 0, 0};
    // Only one side needs every order: permuting both sides alike would repeat the same pairs.
    // With 8 points each this makes 56 * 336 = 18816 fits.
    pick(dataCount, size, false, dataIndices, 0, [&] {
        pick(modelCount, size, true, modelIndices, 0, [&] { tryFit(dataIndices, modelIndices, size); });
    });

    LocalIcp icp;
    icp.build(model, modelCount);
    // ICP works on copies, so a polish that ends no better leaves the best fit untouched.
    DenseMatrix r = bestR, t = bestT;
    icp.run(data, dataCount, r, t, 1000, 1e-9f);
    icpIterations = icp.lastIterations();
    const float polished = squaredError(r, t);
    if (polished < bestError) {
        bestError = polished;
        bestR = r;
        bestT = t;
    }
}

} // namespace ps
