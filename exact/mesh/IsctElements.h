// The elements the intersection search builds inside cut triangles: cut
// points (one copy per triangle, joined by a glue point), cut segments, the
// triangles' own corners and sides, and the pieces of the retriangulation.
// All live in the item pools of one IsctProblem and go with each attempt.
#pragma once

#include "exact/PoolTags.h"
#include "exact/ShortVector.h"
#include "exact/mesh/TopoElements.h"

#include <cstdint>

namespace exact {

struct GenericEdgeType;
struct GluePointMarker;

struct GenericVertType
{
    virtual ~GenericVertType() = default;
    TopoVert* concrete = nullptr;
    double position[3] = {0.0, 0.0, 0.0};
    std::uint8_t boundary = 0;
    std::uint32_t localIndex = 0;
    ShortVector<GenericEdgeType*, 2, pooltag::IsctVertEdges> edgeList;
};

// A corner of the cut triangle.
struct OrigVertType : GenericVertType
{
};

// A cut point as one triangle sees it.
struct IsctVertType : GenericVertType
{
    GluePointMarker* gluePoint = nullptr;
};

struct GenericEdgeType
{
    virtual ~GenericEdgeType() = default;
    TopoEdge* concrete = nullptr;
    std::uint8_t boundary = 0;
    std::uint32_t localIndex = 0;
    GenericVertType* ends[2] = {nullptr, nullptr};
    ShortVector<IsctVertType*, 1, pooltag::EdgeInteriorPoints> interior;
};

// A side of the cut triangle.
struct OrigEdgeType : GenericEdgeType
{
};

// The cut segment between the problem's triangle and otherTriangle.
struct IsctEdgeType : GenericEdgeType
{
    TopoTri* otherTriangle = nullptr;
};

// A piece of a side or cut segment between two consecutive points on it.
struct SplitEdgeType : GenericEdgeType
{
};

// One piece of a cut triangle.
struct GenericTriType
{
    virtual ~GenericTriType() = default;
    GenericVertType* corners[3] = {nullptr, nullptr, nullptr};
};

// One cut point in space, shared by the triangles that meet there.
struct GluePointMarker
{
    ShortVector<IsctVertType*, 3, pooltag::GlueCopies> copies;
    std::uint8_t isEdgeTriangle = 0;
    TopoEdge* piercingEdge = nullptr;
    TopoTri* meetingTriangles[3] = {nullptr, nullptr, nullptr};
};

// Everything known about one cut triangle.
struct TriangleProblem
{
    TopoTri* cutTriangle = nullptr;
    OrigVertType* corners[3] = {nullptr, nullptr, nullptr};
    // Side k joins corners k + 1 and k + 2 (mod 3).
    OrigEdgeType* sides[3] = {nullptr, nullptr, nullptr};
    ShortVector<IsctVertType*, 4, pooltag::ProblemIsctVertices> intersectionVertices;
    ShortVector<IsctEdgeType*, 2, pooltag::ProblemIsctEdges> intersectionEdges;
    ShortVector<GenericTriType*, 8, pooltag::ProblemPieces> pieces;
};

}  // namespace exact
