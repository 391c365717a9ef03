/*
 * Answers questions about indexed triangle meshes and cleans up their vertices. splitIntoParts
 * floods from face to face over the table made by faceNeighbours, which in turn searches a
 * per-vertex list of faces. compactVertices and mergeIdenticalVertices each express their result
 * as a vertex map and leave the renumbering to dropMappedVertices. signedVolume skips faces with
 * vertex numbers out of range; the other functions use the numbers directly as subscripts, so
 * their faces must be valid beforehand.
 */
#include "boolOperation/HollowIndexedMesh.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace hollowing {

namespace {

// Faces listed per vertex in ascending order, in one flat list.
struct HollowVertexFaces
{
    // The faces of vertex v stand in the flat list from first[v] up to, but not including, first[v
    // + 1].
    std::vector<std::size_t> first;  // per vertex, plus one end entry
    std::vector<std::int32_t> faces;

    explicit HollowVertexFaces(const IndexedMesh& mesh) : first(mesh.vertices.size() + 1, 0)
    {
        // Counting one slot too high lets the running sum turn counts into start positions. Faces
        // (0,1,2) and (2,1,3) give 0,1,2,2,1 here and 0,1,3,5,6 after the sum, so vertex 1 owns
        // entries 1 and 2.
        for (const IndexedMesh::Face& f : mesh.faces)
            for (std::int32_t v : f)
                ++first[std::size_t(v) + 1];
        std::partial_sum(first.begin(), first.end(), first.begin());
        faces.resize(first.back());
        // Write positions that advance as the lists fill, kept apart so that first still holds the
        // starts. Filling in face order is what makes each list ascending.
        std::vector<std::size_t> next(first.begin(), first.end() - 1);
        for (std::size_t i = 0; i < mesh.faces.size(); ++i)
            for (std::int32_t v : mesh.faces[i])
                faces[next[std::size_t(v)]++] = std::int32_t(i);
    }
};

// Direction counts: face (4,7,9) holds 4 to 7, 7 to 9 and 9 to 4, but not 7 to 4.
bool holdsDirectedEdge(const IndexedMesh::Face& f, std::int32_t from, std::int32_t to)
{
    for (int c = 0; c < 3; ++c)
        if (f[c] == from && f[(c + 1) % 3] == to)
            return true;
    return false;
}

bool validFace(const IndexedMesh::Face& f, std::size_t vertexCount)
{
    for (std::int32_t v : f)
        if (v < 0 || std::size_t(v) >= vertexCount)
            return false;
    return true;
}

using HollowVec3 = std::array<float, 3>;

HollowVec3 hollowSub(const HollowVec3& a, const HollowVec3& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

HollowVec3 hollowCross(const HollowVec3& a, const HollowVec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float hollowDot(const HollowVec3& a, const HollowVec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Keeps the vertices whose map entry is their own slot, renumbering faces
// through `target` (old vertex -> kept vertex, old numbering).
std::size_t dropMappedVertices(IndexedMesh& mesh, const std::vector<std::int32_t>& target, bool shrink)
{
    const std::size_t n = mesh.vertices.size();
    std::vector<std::int32_t> renumber(n, -1);
    std::size_t kept = 0;
    for (std::size_t v = 0; v < n; ++v) {
        // Skips merged vertices, which point at another one, and unused ones, which point at n.
        if (target[v] != std::int32_t(v))
            continue;
        renumber[v] = std::int32_t(kept);
        // The write position cannot pass the read position, so compacting in place overwrites no
        // vertex that is still to be read.
        mesh.vertices[kept++] = mesh.vertices[v];
    }
    // Follows the map one step, so it must name the final vertex directly. With target 0,1,0,3 the
    // new numbers are 0,1,-1,2: corner 2 becomes 0 and corner 3 becomes 2.
    for (IndexedMesh::Face& f : mesh.faces)
        for (std::int32_t& v : f)
            v = renumber[std::size_t(target[std::size_t(v)])];
    mesh.vertices.resize(kept);
    if (shrink)
        mesh.vertices.shrink_to_fit();
    return n - kept;
}

}  // namespace

std::vector<std::array<std::int32_t, 3>> faceNeighbours(const IndexedMesh& mesh)
{
    const std::size_t count = mesh.faces.size();
    std::vector<std::array<std::int32_t, 3>> neighbours(count, {-1, -1, -1});
    if (count == 0)
        return neighbours;
    const HollowVertexFaces index(mesh);
    // Each task writes only the entries of its own faces, so no two tasks
    // ever write one entry.
    const auto grain = std::size_t(std::max(1, tbb::this_task_arena::max_concurrency()));
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, grain), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            const IndexedMesh::Face& f = mesh.faces[i];
            for (int j = 0; j < 3; ++j) {
                const std::int32_t a = f[j];
                const std::int32_t b = f[(j + 1) % 3];
                const std::size_t va = std::size_t(a);
                // A face holding the edge from b to a must touch a, so a's list is enough. It is
                // ascending, so stopping at the first match yields the lowest number.
                for (std::size_t e = index.first[va]; e < index.first[va + 1]; ++e) {
                    const std::int32_t k = index.faces[e];
                    // A face with a repeated corner, such as (a,b,a), holds an edge both ways and
                    // would otherwise become its own neighbour.
                    if (std::size_t(k) != i && holdsDirectedEdge(mesh.faces[std::size_t(k)], b, a)) {
                        neighbours[i][j] = k;
                        break;
                    }
                }
            }
        }
    });
    return neighbours;
}

std::vector<IndexedMesh> splitIntoParts(const IndexedMesh& mesh)
{
    std::vector<IndexedMesh> parts;
    const std::size_t count = mesh.faces.size();
    if (count == 0)
        return parts;
    const auto neighbours = faceNeighbours(mesh);
    std::vector<char> visited(count, 0);
    std::vector<std::int32_t> renumber(mesh.vertices.size(), -1);
    std::vector<std::int32_t> stack;
    for (std::size_t seed = 0; seed < count; ++seed) {
        if (visited[seed])
            continue;
        IndexedMesh part;
        std::vector<std::int32_t> used;
        // Marked when pushed rather than when popped, so a face reachable from several sides
        // enters the stack once.
        visited[seed] = 1;
        stack.push_back(std::int32_t(seed));
        while (!stack.empty()) {
            const std::size_t face = std::size_t(stack.back());
            stack.pop_back();
            IndexedMesh::Face out{};
            for (int c = 0; c < 3; ++c) {
                const std::size_t v = std::size_t(mesh.faces[face][c]);
                if (renumber[v] < 0) {
                    renumber[v] = std::int32_t(part.vertices.size());
                    part.vertices.push_back(mesh.vertices[v]);
                    used.push_back(std::int32_t(v));
                }
                out[c] = renumber[v];
            }
            part.faces.push_back(out);
            for (std::int32_t k : neighbours[face]) {
                if (k >= 0 && !visited[std::size_t(k)]) {
                    visited[std::size_t(k)] = 1;
                    stack.push_back(k);
                }
            }
        }
        // Resets just the entries this part touched, which keeps many small parts cheap. A vertex
        // that two parts share is thus copied into both.
        for (std::int32_t v : used)
            renumber[std::size_t(v)] = -1;
        parts.push_back(std::move(part));
    }
    return parts;
}

float signedVolume(const IndexedMesh& mesh)
{
    if (mesh.empty())
        return 0.0f;
    // Each face spans a tetrahedron with this vertex as its tip. A tip on the mesh itself keeps
    // the terms small when the mesh lies far from the origin.
    const HollowVec3& p = mesh.vertices.front();
    float volume = 0.0f;
    for (const IndexedMesh::Face& f : mesh.faces) {
        if (!validFace(f, mesh.vertices.size()))
            continue;
        const HollowVec3& a = mesh.vertices[std::size_t(f[0])];
        const HollowVec3 n = hollowCross(hollowSub(mesh.vertices[std::size_t(f[1])], a),
                                         hollowSub(mesh.vertices[std::size_t(f[2])], a));
        const float length = std::sqrt(hollowDot(n, n));
        const float area = length / 2.0f;
        HollowVec3 unit = n;
        // A face without area keeps its zero normal and adds nothing, where dividing would give
        // NaN and spoil the sum.
        if (length > 0.0f)
            unit = {n[0] / length, n[1] / length, n[2] / length};
        // Height times area over three. With the tip at the origin, face (0,0,3), (2,0,3), (0,2,3)
        // has area 2 and height 3 and adds 2; reversed, it adds -2.
        volume += hollowDot(hollowSub(a, p), unit) * area / 3.0f;
    }
    return volume;
}

std::size_t compactVertices(IndexedMesh& mesh, bool shrink)
{
    const std::size_t n = mesh.vertices.size();
    // Used vertices will map to themselves, so the survivors keep their relative order.
    std::vector<std::int32_t> target(n, -1);
    for (const IndexedMesh::Face& f : mesh.faces)
        for (std::int32_t v : f)
            target[std::size_t(v)] = v;
    // Unused vertices map nowhere; dropMappedVertices keeps only self-mapped ones.
    for (std::size_t v = 0; v < n; ++v)
        if (target[v] < 0)
            target[v] = std::int32_t(n);
    return dropMappedVertices(mesh, target, shrink);
}

std::size_t mergeIdenticalVertices(IndexedMesh& mesh, bool shrink)
{
    const std::size_t n = mesh.vertices.size();
    std::vector<std::int32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    const auto& v = mesh.vertices;
    std::sort(order.begin(), order.end(), [&v](std::int32_t a, std::int32_t b) {
        const auto& p = v[std::size_t(a)];
        const auto& q = v[std::size_t(b)];
        if (p[0] != q[0])
            return p[0] < q[0];
        if (p[1] != q[1])
            return p[1] < q[1];
        if (p[2] != q[2])
            return p[2] < q[2];
        // Equal points sort by number, which puts the lowest-numbered vertex at the head of its
        // run.
        return a < b;
    });
    std::vector<std::int32_t> target(n);
    std::iota(target.begin(), target.end(), 0);
    for (std::size_t i = 1; i < n; ++i) {
        const std::int32_t prev = order[i - 1];
        const std::int32_t cur = order[i];
        // The predecessor already points at the head of the run. If vertices 1, 4 and 6 coincide,
        // 4 takes 1 and then 6 takes 1 from 4. Faces whose corners merge stay in the list.
        if (v[std::size_t(prev)] == v[std::size_t(cur)])
            target[std::size_t(cur)] = target[std::size_t(prev)];
    }
    return dropMappedVertices(mesh, target, shrink);
}

}  // namespace hollowing
