#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The hollowing engine keeps its own mesh types, apart from the scene graph
// and from the test fixtures' meshes of the same name.
namespace hollowing {

// Faces of three signed 32-bit vertex numbers over single-precision vertices:
// the form in which meshes enter and leave the level sets and the simplifier.
struct IndexedMesh
{
    using Face = std::array<std::int32_t, 3>;
    using Vertex = std::array<float, 3>;

    std::vector<Face> faces;
    std::vector<Vertex> vertices;

    bool empty() const { return faces.empty() || vertices.empty(); }
};

// The connected parts (through shared, oppositely directed edges), in order
// of their lowest face; each part numbers its vertices in order of first use.
std::vector<IndexedMesh> splitIntoParts(const IndexedMesh& mesh);

// Per face and edge (corner j to corner j + 1) the face across that edge, or
// -1. The face across is the lowest-numbered other face holding the edge in
// the opposite direction, so every run gives the same neighbours.
std::vector<std::array<std::int32_t, 3>> faceNeighbours(const IndexedMesh& mesh);

// The enclosed volume, positive for outward faces, summed in single precision.
float signedVolume(const IndexedMesh& mesh);

// Drops vertices used by no face; returns how many went.
std::size_t compactVertices(IndexedMesh& mesh, bool shrink);

// Merges vertices with exactly equal coordinates into the lowest-numbered
// one; returns how many went.
std::size_t mergeIdenticalVertices(IndexedMesh& mesh, bool shrink);

}  // namespace hollowing
