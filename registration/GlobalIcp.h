#pragma once

#include "registration/DenseMatrix.h"
#include "registration/DistanceTransform3D.h"
#include "registration/LocalIcp.h"

#include <cstdint>
#include <queue>
#include <vector>

namespace ps {

struct RotationNode
{
    float corner[3];
    float width;
    float upperBound;
    float lowerBound;
    int level;
};

struct TranslationNode
{
    float corner[3];
    float width;
    float upperBound;
    float lowerBound;
};

// Queue order: smallest lower bound on top, the wider node first among equals.
struct NodeOrder
{
    template <class Node>
    bool operator()(const Node &a, const Node &b) const
    {
        if (a.lowerBound != b.lowerBound)
            return a.lowerBound > b.lowerBound;
        return a.width < b.width;
    }
};

// Globally optimal rigid registration by nested branch and bound over
// rotations (angle-axis cube) and translations, polished by local ICP.
class GlobalIcp
{
public:
    enum class StopReason { None, Threshold, ExpansionLimit, QueueEmpty };

    struct Statistics
    {
        int expansions = 0;
        std::int64_t boundEvaluations = 0;
        int refinements = 0;
        std::int64_t icpIterations = 0;
        int innerBudgetHits = 0;
        // Fits tried by the direct route of tiny sets, which needs no search.
        std::int64_t directFits = 0;
        StopReason stopReason = StopReason::None;
        // The choice after the search: turns of its answer tried, and
        // whether one of them replaced it.
        int turnsTried = 0;
        bool turnReplaced = false;
        // Wall time of the phases, in seconds.
        double gridSeconds = 0.0;
        double treeSeconds = 0.0;
        double boundSeconds = 0.0;
        double polishSeconds = 0.0;
        double choiceSeconds = 0.0;
    };

    // Translation cubes one inner search may subdivide; ordinary fits need a
    // few dozen.
    static constexpr int kInnerNodeBudget = 1024;

    GlobalIcp();

    int modelCount = 0;
    int dataCount = 0;
    const float *modelPoints = nullptr; // modelCount float triples, owned by the caller
    const float *dataPoints = nullptr;  // dataCount float triples, owned by the caller

    float mseThreshold = 0.001f;
    float sseThreshold = 0.0f;
    int maxRotationExpansions = 100;

    RotationNode initRotationNode{};
    RotationNode bestRotationNode{};
    TranslationNode initTranslationNode{};
    TranslationNode bestTranslationNode{};

    DenseMatrix bestR;
    DenseMatrix bestT;
    float bestError = 0.0f;

    DistanceTransform3D distanceGrid;
    LocalIcp localIcp;

    void setRotationDomain(float h);
    void setTranslationDomain(float h);
    void setDistanceTransformSize(int n);

    // Throws RegistrationError for missing points or a threshold that is not
    // a positive finite number.
    float registerPoints();

    const Statistics &statistics() const { return m_stats; }
    // How far a point of the given norm can move within a rotation cube of the
    // level below a root cube of `rootWidth`.
    static float rotationRadius(float rootWidth, int level, float norm);

    // The radii of every data point for a level; levels past the first twenty
    // are added on demand by the same formula.
    const std::vector<float> &rotationRadii(int level);

private:
    using RotationQueue = std::priority_queue<RotationNode, std::vector<RotationNode>, NodeOrder>;
    using TranslationQueue = std::priority_queue<TranslationNode, std::vector<TranslationNode>, NodeOrder>;

    void validate() const;
    void buildGrid();
    void initialize();
    void release();
    float outerBnB();
    float innerBnB(const float *radii, TranslationNode *out);
    // The upper and lower bound sums of the eight children of a translation
    // cube, whose centres take origins[axis][0 or 1] in grid units; the
    // radii widen each point's reach.
    template <bool WithRadii>
    void childBounds(const double origins[3][2], const float *radii, float u, float best, float upper[8],
                     float lower[8]) const;
    float icp(DenseMatrix &r, DenseMatrix &t);
    // Refines the best motion and keeps the result when it measures better.
    void polishBest();
    float gridError(const float *points) const;
    void evaluateRotationChild(RotationQueue &queue, const RotationNode &child);
    void pruneQueue(RotationQueue &queue) const;
    void rotateData(const float r[3][3]);

    std::vector<float> m_dataNorms;
    std::vector<std::vector<float>> m_rotationRadii;
    // The rotated data (R times each data point) in the distance grid's
    // units, the form the bound evaluations look them up in.
    std::vector<double> m_rotatedGrid;
    std::vector<float> m_icpMovedData;
    std::vector<float> m_modelCopy;
    std::vector<float> m_dataCopy;
    Statistics m_stats;
};

} // namespace ps
