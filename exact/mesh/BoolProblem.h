// The four booleans of two closed, consistently oriented meshes: label each
// triangle with its operand, merge, cut along all intersections, decide
// once per connected piece whether it lies inside the other operand (and
// spread that over the piece, flipping across cut lines), then keep, delete
// or flip each triangle by the operation's rule.
#pragma once

#include "exact/mesh/IsctProblem.h"
#include "exact/mesh/Mesh.h"
#include "exact/mesh/RayCast.h"

#include <cstdint>

namespace exact {

struct BoolEdata
{
    std::uint8_t isIntersection = 0;
};

class BoolProblem
{
public:
    enum TriCode : std::uint8_t { Keep = 0, Delete = 1, Flip = 2 };
    using Rule = TriCode (*)(std::uint8_t label);

    // `first` receives the second operand and becomes the result.
    explicit BoolProblem(ExactMesh& first, int attemptLimit = IsctProblem::kAttemptLimit);
    virtual ~BoolProblem() = default;

    // Labels, merges, cuts and classifies; throws std::runtime_error when the
    // intersection search runs out of attempts.
    void prepare(const ExactMesh& second);
    // Applies the rule to every triangle and drops the vertices that lose
    // their last triangle.
    void applyTriangleRule(Rule rule);
    // Whether triangle t lies inside the operand other than `operand`; false
    // also when no ray could decide (t then lies on that surface).
    bool isInside(std::uint32_t t, std::uint8_t operand);

    static TriCode unionRule(std::uint8_t label);
    static TriCode differenceRule(std::uint8_t label);
    static TriCode intersectionRule(std::uint8_t label);
    static TriCode symmetricDifferenceRule(std::uint8_t label);

    int attempts() const { return m_attempts; }
    // Wall seconds of the last prepare: search, cut, classify.
    struct Phases
    {
        double search = 0, cut = 0, classify = 0;
    };
    const Phases& phases() const { return m_phases; }

private:
    RaySide sideOf(std::uint32_t t, std::uint8_t operand) const;
    void classify();
    std::uint32_t referenceTriangle(const std::vector<std::uint32_t>& piece) const;

    ExactMesh& m_mesh;
    int m_attemptLimit;
    int m_attempts = 0;
    Phases m_phases;
};

}  // namespace exact
