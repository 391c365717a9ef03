#pragma once

#include "registration/DenseMatrix.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ps {

// Iterative closest point refinement of a rotation and translation against
// a k-d tree over the model points.
class LocalIcp
{
public:
    LocalIcp();
    ~LocalIcp();
    LocalIcp(const LocalIcp &) = delete;
    LocalIcp &operator=(const LocalIcp &) = delete;

    std::int64_t maxIterations = 10000;
    float errorDelta = 1e-6f;

    // points: count float triples. Throws RegistrationError for no points.
    void build(const float *points, int count);

    // Refines r (3 x 3) and t (3 x 1) in place; returns the error of the last
    // correspondence step, or -1 when no iteration ran. Stops once the error
    // stops falling by count * delta, or reaches 0.
    float run(const float *data, int count, DenseMatrix &r, DenseMatrix &t,
              std::int64_t iterationLimit, float delta);

    // Iterations carried out by the last run.
    std::int64_t lastIterations() const { return m_lastIterations; }

    // Index and squared distance of the model point nearest to p.
    std::uint32_t nearest(const float p[3], float &squaredDistance) const;
    // The same, with the model point `hint` as the nearest known so far: an
    // earlier match of the same point, which bounds the search so that it
    // visits far fewer cells. The answer is the nearest point all the same.
    std::uint32_t nearestFrom(const float p[3], std::uint32_t hint, float &squaredDistance) const;
    // A data point's last search, kept between the searches of the same
    // point: its answer is the hint of the next one, and a point that found
    // nothing near it skips its searches while it stays within `reach` of
    // where it searched.
    struct Match
    {
        static constexpr std::uint32_t kNone = 0xffffffffu;
        std::uint32_t index = kNone;  // kNone: no model point lay within the search's bound
        float squaredDistance = 0.0f;  // to `index`; not below the bound for kNone
        float position[3] = {0.0f, 0.0f, 0.0f};
        double reach = -1.0;  // negative: not searched yet
    };
    // Brings `match` up to date for the point p: index and squared distance
    // of the nearest model point, the one `nearestFrom` gives with the last
    // answer as hint, whenever that squared distance is below `bound`;
    // otherwise index kNone.
    void track(const float p[3], float bound, Match &match) const;
    // The squared distance from p to the nearest model point when it is
    // below `bound`, else `bound`: a search that never looks beyond it.
    float nearestSquareBelow(const float p[3], float bound) const;
    // Up to k nearest model points (indices, nearest first); returns how many.
    int nearestK(const float p[3], int k, std::uint32_t *indices, float *squaredDistances) const;
    int modelCount() const { return int(m_model.size() / 3); }
    // The model point of an index `nearest` returned.
    const float *point(std::uint32_t index) const { return m_model.data() + 3 * std::size_t(index); }

private:
    struct Tree;
    std::vector<float> m_model;
    std::unique_ptr<Tree> m_tree;
    // Each data point's last match, the bound of its next query.
    std::vector<Match> m_matches;
    std::int64_t m_lastIterations = 0;
};

} // namespace ps
