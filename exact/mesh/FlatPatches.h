// Cut points that lie inside a flat patch of a result: every triangle around
// them in one plane, facing one way. Overlapping triangulations of one plane
// (a hole's floor flush with an earlier floor) leave many of them, each with
// slivers around it that rounding to float can turn over. Each goes, and
// the polygon its triangles leave is triangulated again in its plane, with
// exact orientations on the points' exact positions.
#pragma once

#include "exact/GridArithmetic.h"
#include "exact/mesh/Mesh.h"

#include <cstdint>
#include <vector>

namespace exact {

// What the removal asks of the cut: which vertices may go, where each
// vertex lies exactly, and whether two triangles share a plane and a facing.
class FlatPatchGeometry
{
public:
    virtual ~FlatPatchGeometry() = default;
    virtual bool removable(std::uint32_t vertex) const = 0;
    virtual RationalPoint point(std::uint32_t vertex) const = 0;
    // Triangles are named by their plane tags (see removeFlatPatchPoints).
    virtual bool facingOnePlane(std::uint32_t tagS, std::uint32_t tagT) const = 0;
    // Two axes the plane of a tag is seen on without collapsing it.
    virtual void axesOf(std::uint32_t tag, int& u, int& v) const = 0;
};

// `planeTags` holds one tag per triangle of `mesh` (its plane and facing, as
// the geometry knows them); triangles made here take the tag of one they
// replace, and the tags follow the triangles. Returns the number of
// vertices removed; they are left without triangles.
std::size_t removeFlatPatchPoints(ExactMesh& mesh, std::vector<std::uint32_t>& planeTags,
                                  const FlatPatchGeometry& geometry);

// Within flat patches, the sides between two triangles of one plane and
// facing are flipped where the other diagonal of their quadrilateral makes
// the lower of the two triangles higher (on approximate positions; the
// flip's validity decided exactly): overlapping triangulations and cut
// lines along a plane leave slivers there that rounding to float turns
// over. Only triangles with a removable corner take
// part. Returns the number of flips.
std::size_t flipFlatPatchSlivers(ExactMesh& mesh, std::vector<std::uint32_t>& planeTags,
                                 const FlatPatchGeometry& geometry);

}  // namespace exact
