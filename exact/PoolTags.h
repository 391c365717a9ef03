// Tags that give every kind of short vector of the engine a block pool of its
// own, also where element type and inline capacity agree.
#pragma once

namespace exact::pooltag {

struct EGraphTriangleIndices {};   // 32-bit, 2: triangles of an edge-graph entry
struct EdgeInteriorPoints {};      // reference, 1: points inside an intersection-stage edge
struct IsctVertEdges {};           // reference, 2: edges of an intersection-stage vertex
struct ProblemIsctEdges {};        // reference, 2: cut edges of a triangle problem
struct EdgeTriangles {};           // reference, 2: triangles of an edge, also while a cache is built
struct GlueCopies {};              // reference, 3: copies of a glue point
struct ProblemIsctVertices {};     // reference, 4: cut points of a triangle problem
struct RetriangulationPoints {};   // reference, 7: points of one retriangulation
struct RetriangulationEdges {};    // reference, 8: edges of one retriangulation
struct ProblemPieces {};           // reference, 8: pieces of a triangle problem
struct VertEdges {};               // reference, 8: edges of a vertex
struct VertTriangles {};           // reference, 8: triangles of a vertex
struct EGraphEntries {};           // edge-graph entry, 8: entries of one vertex
struct EdgeTableEntries {};        // edge-table entry, 8: the resolution's edge table
struct BuildTableEntries {};       // build-table entry, 8: the table that builds a cache

}  // namespace exact::pooltag
