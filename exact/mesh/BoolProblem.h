// The four booleans of two closed, consistently oriented meshes: label each
// triangle with its operand, merge, cut along all intersections, decide
// once per connected piece whether it lies inside the other operand (and
// spread that over the piece, flipping across cut lines), then keep, delete
// or flip each triangle by the operation's rule.
//
// Cut exactly (prepareExactly), pieces that lie on the other operand's
// surface take their label from the way the two face, not from a ray, and
// lines where the operands only touch bound the pieces: each side has a ray
// of its own.
#pragma once

#include "exact/mesh/ContactArrangement.h"
#include "exact/mesh/IsctProblem.h"
#include "exact/mesh/Mesh.h"
#include "exact/mesh/RayCast.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace exact {

struct BoolEdata
{
    // 1 on a cut line; on an exact cut, 2 where the operands touch there
    // without crossing (or a piece on the other surface borders it).
    std::uint8_t isIntersection = 0;
};

// Label bits past the operand (bit 0) and the inside (bit 1): the triangle
// lies on the other operand's surface, facing the same way or the opposite.
constexpr std::uint8_t kOnSameFacing = 4;
constexpr std::uint8_t kOnOppositeFacing = 8;

class BoolProblem
{
public:
    enum TriCode : std::uint8_t { Keep = 0, Delete = 1, Flip = 2 };
    using Rule = TriCode (*)(std::uint8_t label);

    // `first` receives the second operand and becomes the result.
    explicit BoolProblem(ExactMesh& first, int attemptLimit = IsctProblem::kAttemptLimit);
    // A problem over `mesh`, a copy of `cutFrom`'s mesh as its preparation
    // left it (before any rule), that shares its cut and classification: a
    // second rule applied to the same cut without cutting again.
    BoolProblem(ExactMesh& mesh, const BoolProblem& cutFrom);
    virtual ~BoolProblem() = default;

    // Labels, merges, cuts and classifies; throws std::runtime_error when the
    // intersection search runs out of attempts.
    void prepare(const ExactMesh& second);
    // The same with every contact cut exactly and nothing moved. False (the
    // mesh then holds no usable result) when an operand has a triangle
    // without area on the grid or the operands meet in a way no sound pair
    // of surfaces does.
    bool prepareExactly(const ExactMesh& second);
    // After an exact preparation and the rule: cut points inside flat
    // patches go (their neighbourhoods triangulated again exactly), and the
    // result takes the floats it is stored in: each cut point the nearest
    // float to its exact position, each corner its own (narrowed, where the
    // operands held doubles). Cut points that land on another vertex become
    // that vertex, and the triangles that this collapses or flattens go;
    // where pieces still cross or lose their area, their cut points try the
    // floats around, and where none of those does, cut points a float step
    // or two from a neighbour become it and the floats are tried again.
    // Vertices left without triangles go. False when that does not make the
    // result sound.
    bool settleCutPoints();
    // Per vertex of the result: whether the cut placed it (a cut point, or a
    // corner moved to its grid point), not an untouched corner of an operand
    // (every vertex, when the preparation was not exact).
    std::vector<std::uint8_t> cutPointFlags() const;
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

    // For an exact preparation of part of a larger pair of operands: the
    // grid of the whole pair (the box its vertices span), and the rest of
    // the operand `operand` (whole, with the triangles that take part left
    // out), which the rays from the other operand's pieces cross as well.
    // The rest stays owned by the caller.
    void setWholePair(const BBox3d& gridBox, const RayRest& rest, std::uint8_t operand);
    // After an exact preparation and the rule: per vertex of the result,
    // the vertex of the merged operands (the first's, then the second's) it
    // is, or kNoInputVertex for a cut point.
    static constexpr std::uint32_t kNoInputVertex = 0xffffffffu;
    std::uint32_t inputVertexOf(std::uint32_t v) const;

    int attempts() const { return m_attempts; }
    // Wall seconds of the last prepare: search (with the cut, when exact),
    // cut, classify.
    struct Phases
    {
        double search = 0, cut = 0, classify = 0;
    };
    const Phases& phases() const { return m_phases; }

private:
    RaySide sideOf(std::uint32_t t, std::uint8_t operand) const;
    void classify();
    std::uint8_t edgeKind(const EGraphEntry<BoolEdata>& entry) const;
    std::uint32_t referenceTriangle(const std::vector<std::uint32_t>& piece) const;
    void labelMerged(const ExactMesh& second);

    ExactMesh& m_mesh;
    // Shared by the problems that apply their rules to one cut.
    std::shared_ptr<const ContactArrangement> m_contacts;
    const BBox3d* m_gridBox = nullptr;
    BBox3d m_wholeBox;
    RayRest m_rest;
    std::uint8_t m_restOperand = 0;
    // After the rule: per result vertex, the vertex of the cut mesh it was;
    // per result triangle, its plane and facing (twice the triangle it was
    // cut from, plus one where it was flipped).
    std::vector<std::uint32_t> m_cutVertexOf;
    std::vector<std::uint32_t> m_planeTags;
    int m_attemptLimit;
    int m_attempts = 0;
    Phases m_phases;
};

}  // namespace exact
