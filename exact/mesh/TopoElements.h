// Elements of the linked form of a mesh. Created value-initialised by the
// cache's item pools (null links, empty lists).
#pragma once

#include "exact/PoolTags.h"
#include "exact/ShortVector.h"

#include <cstdint>

namespace exact {

struct TopoEdge;
struct TopoTri;

struct TopoVert
{
    std::uint32_t meshIndex;
    void* payload;
    ShortVector<TopoTri*, 8, pooltag::VertTriangles> triangleList;
    ShortVector<TopoEdge*, 8, pooltag::VertEdges> edgeList;
};

struct TopoEdge
{
    TopoVert* endVertices[2];
    ShortVector<TopoTri*, 2, pooltag::EdgeTriangles> triangleList;
};

struct TopoTri
{
    std::uint32_t meshIndex;
    void* payload;
    TopoVert* cornerVertices[3];
    // Edge k is opposite corner k: it joins corners k + 1 and k + 2 (mod 3).
    TopoEdge* sideEdges[3];
};

}  // namespace exact
