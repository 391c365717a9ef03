#pragma once

#include "registration/DenseMatrix.h"

#include <cstdint>

namespace ps {

// A handful of points needs no global search: every rigid fit of up to three
// data points onto as many model points is tried, and the one with the least
// squared distance of all data points to the model is polished by local ICP.
// The work is bounded by the few combinations such sets have.
class SmallSetRegistration
{
public:
    static constexpr int kMaxPoints = 8;

    static bool applies(int modelCount, int dataCount)
    {
        return modelCount <= kMaxPoints && dataCount <= kMaxPoints;
    }

    SmallSetRegistration();

    // Points as float triples; both counts at least 1 and at most kMaxPoints.
    void run(const float *model, int modelCount, const float *data, int dataCount);

    DenseMatrix bestR;
    DenseMatrix bestT;
    float bestError = 0.0f;
    // Fits tried (for the statistics).
    std::int64_t fits = 0;
    std::int64_t icpIterations = 0;

private:
    void tryFit(const int *dataIndices, const int *modelIndices, int size);
    float squaredError(const DenseMatrix &r, const DenseMatrix &t) const;

    const float *m_model = nullptr;
    const float *m_data = nullptr;
    int m_modelCount = 0;
    int m_dataCount = 0;
};

} // namespace ps
