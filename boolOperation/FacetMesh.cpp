/*
 * Keeps a mesh as admesh facets, repairs it and can replace it by its inner offset surface.
 * Construction writes separate facets that each hold copies of their corners; the repair then
 * connects them along matching edges, fills holes and turns them outward. From the connected
 * facets an indexed copy with shared vertices is made, and that copy is what the hollowing engine
 * takes. Hollowing therefore repairs first, and it repairs the new inner surface again before
 * reporting success. Stop requests are honoured between steps, and the repaired flag is set only
 * when a repair has run through.
 */
#include "boolOperation/FacetMesh.h"

#include "scene/OrvoModelData.h"

#include <admesh/stl.h>

#include <QSharedPointer>
#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace hollowing {

namespace {

// Facet normals shorter than this are left as the zero vector.
constexpr double kMinFacetNormalLength = 1e-12;
// The nearby check runs at most this often, its tolerance growing each time.
constexpr int kNearbyCheckRuns = 2;
constexpr float kNearbyToleranceSteps = 10000.0f;

stl_vertex facetVertexOf(const IndexedMesh::Vertex& v)
{
    return stl_vertex{v[0], v[1], v[2]};
}

// The normal is the normalised cross product of the edges from a to b and from a to c, computed in
// double. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1), so counter-clockwise corners face the
// viewer.
stl_facet facetOf(const stl_vertex& a, const stl_vertex& b, const stl_vertex& c)
{
    stl_facet facet;
    // Zeroes the whole record, so a degenerate facet keeps a zero normal when the length test
    // below fails.
    std::memset(&facet, 0, sizeof(facet));
    facet.vertex[0] = a;
    facet.vertex[1] = b;
    facet.vertex[2] = c;
    const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length >= kMinFacetNormalLength)
        facet.normal = stl_normal{float(n[0] / length), float(n[1] / length), float(n[2] / length)};
    return facet;
}

float facetDistance(const stl_vertex& a, const stl_vertex& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// admesh's hole filling builds an edge hash table and returns without freeing
// it (about 0.65 MB, plus any edge left unmatched); the table is released
// here. The pointers are cleared first, since the checks before it leave them
// dangling, so that only a table the filling made is freed.
void facetMeshFillHoles(stl_file& stl)
{
    stl.heads = nullptr;
    stl.tail = nullptr;
    stl_fill_holes(&stl);
    if (!stl.heads) {
        std::free(stl.tail);
        stl.tail = nullptr;
        return;
    }
    for (int bucket = 0; bucket < stl.M; ++bucket) {
        // The chains end at the common tail node. It must not be freed here, since the other
        // buckets still end at it; it is released once after the loop.
        for (stl_hash_edge* edge = stl.heads[bucket]; edge && edge != stl.tail;) {
            // The link is read before its node is freed.
            stl_hash_edge* next = edge->next;
            std::free(edge);
            edge = next;
        }
    }
    std::free(stl.heads);
    std::free(stl.tail);
    stl.heads = nullptr;
    stl.tail = nullptr;
}

}  // namespace

// admesh's file record, released by hand: its own close does nothing once
// an error flag is set.
struct FacetMesh::Store
{
    stl_file stl;

    Store()
    {
        stl_initialize(&stl);
        stl.stats.type = inmemory;
    }
    ~Store()
    {
        // These arrays come from calloc or from admesh's C code, so they need free rather than
        // delete. A null pointer is accepted, which covers an empty mesh.
        std::free(stl.facet_start);
        std::free(stl.neighbors_start);
        std::free(stl.v_indices);
        std::free(stl.v_shared);
    }
    // A copy would share the raw arrays, and both destructors would free them.
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    void allocate(int facets)
    {
        stl.stats.number_of_facets = facets;
        stl.stats.original_num_facets = facets;
        stl.stats.facets_malloced = facets;
        // Without this return, calloc for zero elements could give null and be taken for a failed
        // allocation.
        if (facets == 0)
            return;
        stl.facet_start = static_cast<stl_facet*>(std::calloc(std::size_t(facets), sizeof(stl_facet)));
        stl.neighbors_start = static_cast<stl_neighbors*>(std::calloc(std::size_t(facets), sizeof(stl_neighbors)));
        // If only one of the arrays was obtained, the destructor still frees it when the exception
        // unwinds the owner.
        if (!stl.facet_start || !stl.neighbors_start)
            throw std::bad_alloc();
    }

    // Box, diameter and shortest edge, as admesh keeps them after a read.
    void computeStatistics()
    {
        stl_stats& s = stl.stats;
        const int n = s.number_of_facets;
        if (n == 0)
            return;
        // Starting from a real corner keeps the origin out of the box when the mesh lies away from
        // it.
        s.min = s.max = stl.facet_start[0].vertex[0];
        s.shortest_edge = std::numeric_limits<float>::max();
        for (int i = 0; i < n; ++i) {
            const stl_facet& f = stl.facet_start[i];
            for (int c = 0; c < 3; ++c) {
                const stl_vertex& v = f.vertex[c];
                s.min = stl_vertex{std::min(s.min.x, v.x), std::min(s.min.y, v.y), std::min(s.min.z, v.z)};
                s.max = stl_vertex{std::max(s.max.x, v.x), std::max(s.max.y, v.y), std::max(s.max.z, v.z)};
                // The modulo closes the triangle: the edges measured are 0-1, 1-2 and 2-0.
                s.shortest_edge = std::min(s.shortest_edge, facetDistance(v, f.vertex[(c + 1) % 3]));
            }
        }
        s.size = stl_vertex{s.max.x - s.min.x, s.max.y - s.min.y, s.max.z - s.min.z};
        s.bounding_diameter = std::sqrt(s.size.x * s.size.x + s.size.y * s.size.y + s.size.z * s.size.z);
    }
};

FacetMesh::FacetMesh() : m_store(std::make_unique<Store>()) {}

// Maps the vertices into an indexed mesh, filters the triangles and passes the result to
// fillFacets. The mesh is left unrepaired and without an indexed copy.
FacetMesh::FacetMesh(const OrvoModelData& data, const QMatrix4x4& matrix, bool reverseWinding)
    : m_store(std::make_unique<Store>())
{
    IndexedMesh mesh;
    const OrvoModelData::VertexList vertices = data.vertexListCopy();
    const QSharedPointer<OrvoModelData::IndexList> indices = data.indexArrayShared();
    mesh.vertices.reserve(std::size_t(vertices.size()));
    for (const QVector3D& v : vertices) {
        const QVector3D p = matrix.map(v);
        mesh.vertices.push_back({p.x(), p.y(), p.z()});
    }
    if (indices) {
        const auto count = std::size_t(vertices.size());
        // The bound t + 2 skips one or two leftover indices at the end of the list.
        for (qsizetype t = 0; t + 2 < indices->size(); t += 3) {
            IndexedMesh::Face f{std::int32_t(indices->at(t)), std::int32_t(indices->at(t + 1)),
                                std::int32_t(indices->at(t + 2))};
            // fillFacets looks vertices up without a check, so a triangle with an index out of
            // range is left out here. An unsigned index too large for int32 turns negative in the
            // cast and is caught by the first test.
            if (std::any_of(f.begin(), f.end(), [count](std::int32_t v) { return v < 0 || std::size_t(v) >= count; }))
                continue;
            if (reverseWinding)
                std::swap(f[1], f[2]);
            mesh.faces.push_back(f);
        }
    }
    fillFacets(mesh);
}

// Face indices are taken as they are, so each must be a valid position in mesh.vertices.
FacetMesh::FacetMesh(const IndexedMesh& mesh) : m_store(std::make_unique<Store>())
{
    fillFacets(mesh);
}

// The move operations and the destructor are defined here because Store is complete only in this
// file. A moved-from mesh has no store and may only be assigned to or destroyed.
FacetMesh::FacetMesh(FacetMesh&& other) noexcept = default;
FacetMesh& FacetMesh::operator=(FacetMesh&& other) noexcept = default;
FacetMesh::~FacetMesh() = default;

void FacetMesh::fillFacets(const IndexedMesh& mesh)
{
    m_store->allocate(int(mesh.faces.size()));
    for (std::size_t i = 0; i < mesh.faces.size(); ++i) {
        const IndexedMesh::Face& f = mesh.faces[i];
        m_store->stl.facet_start[i] = facetOf(facetVertexOf(mesh.vertices[std::size_t(f[0])]),
                                              facetVertexOf(mesh.vertices[std::size_t(f[1])]),
                                              facetVertexOf(mesh.vertices[std::size_t(f[2])]));
    }
    // Must come after the facets are written: the repair takes its matching tolerances from these
    // figures.
    m_store->computeStatistics();
}

int FacetMesh::facetCount() const
{
    return m_store->stl.stats.number_of_facets;
}

// The index is not checked; it must lie between 0 and facetCount() - 1.
FacetMesh::Facet FacetMesh::facet(int i) const
{
    const stl_facet& f = m_store->stl.facet_start[i];
    Facet out{};
    out.normal = {f.normal.x, f.normal.y, f.normal.z};
    for (int c = 0; c < 3; ++c)
        out.vertex[std::size_t(c)] = {f.vertex[c].x, f.vertex[c].y, f.vertex[c].z};
    return out;
}

FacetMesh::Stats FacetMesh::stats() const
{
    const stl_stats& s = m_store->stl.stats;
    Stats out;
    out.facets = s.number_of_facets;
    out.shortestEdge = s.shortest_edge;
    out.boundingDiameter = s.bounding_diameter;
    out.connectedFacets1Edge = s.connected_facets_1_edge;
    out.connectedFacets2Edge = s.connected_facets_2_edge;
    out.connectedFacets3Edge = s.connected_facets_3_edge;
    out.facetsWith1BadEdge = s.facets_w_1_bad_edge;
    out.facetsWith2BadEdge = s.facets_w_2_bad_edge;
    out.facetsWith3BadEdge = s.facets_w_3_bad_edge;
    out.volume = s.volume;
    return out;
}

void FacetMesh::repair(bool generate, const StopQuery& stop)
{
    // A repaired mesh is not processed again; at most its missing indexed copy is made.
    if (m_repaired) {
        if (generate && m_indexed.vertices.empty())
            generateSharedVertices();
        return;
    }
    stl_file& stl = m_store->stl;
    // An empty mesh returns without being marked as repaired.
    if (stl.stats.number_of_facets == 0)
        return;
    // Each of admesh's steps runs whole; a stop is seen between them.
    const auto stopped = [&stop] { return stop && stop(); };
    if (stopped())
        return;
    stl_check_facets_exact(&stl);
    // admesh's connected counts are cumulative, so differences give the exact groups. With 100
    // facets and counts of 98, 95 and 90 for at least one, two and three connected edges, 5 facets
    // have one bad edge, 3 have two and 2 have three.
    auto deriveBadEdges = [&stl] {
        stl.stats.facets_w_1_bad_edge = stl.stats.connected_facets_2_edge - stl.stats.connected_facets_3_edge;
        stl.stats.facets_w_2_bad_edge = stl.stats.connected_facets_1_edge - stl.stats.connected_facets_2_edge;
        stl.stats.facets_w_3_bad_edge = stl.stats.number_of_facets - stl.stats.connected_facets_1_edge;
    };
    deriveBadEdges();
    // The first run accepts gaps up to the shortest edge, the next a little more. With a shortest
    // edge of 0.5 and a diameter of 100, the tolerances are 0.5 and 0.51.
    float tolerance = stl.stats.shortest_edge;
    const float increment = stl.stats.bounding_diameter / kNearbyToleranceSteps;
    for (int run = 0; run < kNearbyCheckRuns && stl.stats.connected_facets_3_edge < stl.stats.number_of_facets;
         ++run) {
        if (stopped())
            return;
        stl_check_facets_nearby(&stl, tolerance);
        tolerance += increment;
    }
    if (stopped())
        return;
    if (stl.stats.connected_facets_3_edge < stl.stats.number_of_facets)
        stl_remove_unconnected_facets(&stl);
    facetMeshFillHoles(stl);
    if (stopped())
        return;
    // The winding has to agree between neighbouring facets before the volume is computed, because
    // the volume's sign is what tells inside-out from outward.
    stl_fix_normal_directions(&stl);
    stl_fix_normal_values(&stl);
    stl_calculate_volume(&stl);
    // A negative volume means the facets face inward. Reversing them changes only the sign, so the
    // volume is negated instead of computed again.
    if (stl.stats.volume < 0.0f) {
        stl_reverse_all_facets(&stl);
        stl.stats.volume = -stl.stats.volume;
    }
    if (stopped())
        return;
    // Set after the last stop check, so a stopped repair leaves the flag false and a later call
    // starts over.
    m_repaired = true;
    // An indexed copy made earlier would describe the facets as they were before the repair.
    m_indexed = IndexedMesh();
    if (generate)
        generateSharedVertices();
}

void FacetMesh::requireSharedVertices(const StopQuery& stop)
{
    if (!m_repaired)
        repair(true, stop);
    // Has work to do after an earlier repair(false), which leaves the indexed copy empty. A
    // stopped repair fails the first test.
    if (m_repaired && m_indexed.vertices.empty())
        generateSharedVertices();
}

// Relies on the neighbour links the repair sets up, since admesh finds the facets around a corner
// through them.
void FacetMesh::generateSharedVertices()
{
    stl_file& stl = m_store->stl;
    m_indexed = IndexedMesh();
    if (stl.stats.number_of_facets == 0)
        return;
    // Vertex arrays from an earlier run belong to the old facets and are dropped before new ones
    // are made.
    stl_invalidate_shared_vertices(&stl);
    stl_generate_shared_vertices(&stl);
    if (!stl.v_indices || !stl.v_shared)
        return;
    m_indexed.vertices.reserve(std::size_t(stl.stats.shared_vertices));
    for (int v = 0; v < stl.stats.shared_vertices; ++v)
        m_indexed.vertices.push_back({stl.v_shared[v].x, stl.v_shared[v].y, stl.v_shared[v].z});
    m_indexed.faces.reserve(std::size_t(stl.stats.number_of_facets));
    // Face f of the indexed copy is facet f of admesh's list, with its corners in the same order.
    for (int f = 0; f < stl.stats.number_of_facets; ++f) {
        const int* c = stl.v_indices[f].vertex;
        m_indexed.faces.push_back({c[0], c[1], c[2]});
    }
}

bool FacetMesh::hollowMesh(const HollowParams& params, const JobController& controller)
{
    if (facetCount() == 0)
        return false;
    if (m_indexed.empty())
        requireSharedVertices(controller.stopQuery);
    // Also covers a repair that was stopped or left no facets; the original surface has not been
    // replaced at this point.
    if (m_indexed.empty() || controller.stopped())
        return false;
    std::optional<HollowInterior> interior = generateInterior(m_indexed, params, controller);
    if (!interior || interior->mesh.empty())
        return false;
    // Only the mesh is read: its grid goes before the facets are made.
    const IndexedMesh inner = std::move(interior->mesh);
    interior.reset();
    *this = FacetMesh(inner);
    // The assignment also brought in a cleared repaired flag and an empty indexed copy, so this
    // runs the full repair on the inner surface.
    requireSharedVertices(controller.stopQuery);
    // False here means the second repair was stopped or left nothing, although the original
    // surface is already gone.
    return m_repaired && facetCount() > 0;
}

// The reference points into the store, so it ends with this mesh, or earlier when hollowMesh or a
// move assignment replaces the store.
const stl_file& FacetMesh::admeshFile() const
{
    return m_store->stl;
}

}  // namespace hollowing
