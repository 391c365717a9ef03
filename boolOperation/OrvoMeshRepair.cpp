#include "boolOperation/OrvoMeshRepair.h"

#include "boolOperation/OrvoMeshConverters.h"
#include "boolOperation/OrvoKernelRepair.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/detail/OrvoDirectSoupMesh.h"
#include "boolOperation/detail/OrvoSoupSurface.h"
#include "boolOperation/detail/OrvoSoupWork.h"
#include "exact/HugePages.h"
#include "exact/ParallelChunks.h"
#include "scene/OrvoGenFaceArrayFunctor.h"
#include "scene/OrvoGenNormalFunctor.h"
#include "scene/OrvoGeneratePickColorFunctor.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoTopologyFunctor.h"
#include "scene/TriangleFunctor.h"
#include "scene/TriangleIndexFunctor.h"

#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcMeshRepair, "kestova.boolOperation.repair.mesh", QtInfoMsg)

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using OrvoMeshRepairTriangle = std::array<std::size_t, 3>;

OrvoBoundingBox meshRepairBoxOf(const QList<QVector3D>& vertices)
{
    OrvoBoundingBox box;
    for (const QVector3D& v : vertices)
        box.expandBy(v);
    return box;
}

void meshRepairSoupOf(const OrvoModelData& data, std::vector<OrvoCgalPoint>& points,
                      std::vector<OrvoMeshRepairTriangle>& triangles)
{
    const QList<QVector3D> vertices = data.vertexListCopy();
    const QSharedPointer<OrvoModelData::IndexList> indices = data.indexArrayShared();
    points.reserve(std::size_t(vertices.size()));
    for (const QVector3D& v : vertices)
        points.emplace_back(v.x(), v.y(), v.z());
    triangles.reserve(std::size_t(indices->size() / 3));
    // The soup repair cannot shorten a fixed-size triangle, and the kernel's
    // orientation never returns on one with a repeated corner (or two corners
    // at one point, which the repair merges): such triangles, which cover
    // nothing, are left out here.
    for (qsizetype t = 0; t + 2 < indices->size(); t += 3) {
        const unsigned int a = indices->at(t), b = indices->at(t + 1), c = indices->at(t + 2);
        if (points[a] != points[b] && points[b] != points[c] && points[a] != points[c])
            triangles.push_back({a, b, c});
    }
}

// The triangles as they stand when they already join as one clean surface
// once exactly equal points are merged (into the first of them, as the soup
// repair merges them): every triangle taken by the mesh, no pinched vertex
// and no triangle lying back to back on another. The soup repair, most of the
// time on a large mesh, would rebuild the same mesh. Corners no triangle uses
// (merged ones among them) are left out, as the soup repair leaves them.
bool meshRepairDirectMesh(const std::vector<OrvoCgalPoint>& points,
                          const std::vector<OrvoMeshRepairTriangle>& triangles, OrvoCgalMesh& mesh)
{
    std::vector<char> used(points.size(), 0);
    for (const OrvoMeshRepairTriangle& t : triangles)
        used[t[0]] = used[t[1]] = used[t[2]] = 1;
    // A soup whose triangles each hold their own three corners (as the
    // hollowing writes its inner surface) joins once they are merged.
    mesh.reserve(OrvoCgalMesh::size_type(points.size()), OrvoCgalMesh::size_type(3 * triangles.size() / 2 + 3),
                 OrvoCgalMesh::size_type(triangles.size()));
    OrvoDirectSoupMesh direct;
    if (!direct.addPoints(mesh, points, OrvoDirectSoupMesh::EqualPoints::Merge, &used))
        return false;
    for (const OrvoMeshRepairTriangle& t : triangles) {
        if (!direct.addTriangle(mesh, t[0], t[1], t[2]))
            return false;
    }
    return direct.joinsClean(mesh, OrvoDirectSoupMesh::UnusedPoints::Remove);
}

// The hole's box in world coordinates, grown corner by corner; false as
// soon as it is wider than the limit.
bool meshRepairHoleFits(const OrvoCgalMesh& mesh, OrvoCgalMesh::Halfedge_index border, const QMatrix4x4& toWorld,
                        double limit)
{
    OrvoBoundingBox box;
    for (OrvoCgalMesh::Halfedge_index h : CGAL::halfedges_around_face(border, mesh)) {
        const OrvoCgalPoint& p = mesh.point(mesh.target(h));
        box.expandBy(toWorld.map(QVector3D(float(p.x()), float(p.y()), float(p.z()))));
        const QVector3D extent = box.maximum() - box.minimum();
        if (double(extent.x()) > limit || double(extent.y()) > limit || double(extent.z()) > limit)
            return false;
    }
    return true;
}

bool meshRepairStopped(const OrvoMeshRepairRequest& request)
{
    return request.stop && request.stop();
}

// False when stopped before every hole was seen to.
bool meshRepairFillHoles(OrvoCgalMesh& mesh, const OrvoMeshRepairRequest& request, OrvoMeshRepairOutcome& outcome)
{
    std::vector<OrvoCgalMesh::Halfedge_index> borders;
    PMP::extract_boundary_cycles(mesh, std::back_inserter(borders));
    outcome.holesFound = int(borders.size());
    for (OrvoCgalMesh::Halfedge_index h : borders) {
        if (meshRepairStopped(request))
            return false;
        if (!mesh.is_border(h))
            continue;
        if (request.onlySmallHoles && !meshRepairHoleFits(mesh, h, request.toWorld, request.holeLimit))
            continue;
        std::vector<OrvoCgalMesh::Face_index> faces;
        std::vector<OrvoCgalMesh::Vertex_index> vertices;
        orvoKernelFillHole(mesh, h, faces, vertices);
        if (!faces.empty())
            ++outcome.holesFilled;
    }
    return true;
}

enum class MeshRepairRemesh { Built, Empty, Stopped };

// Soup to mesh, directly or through the kernel's soup repair, whose steps
// each run whole: a stop is seen between them.
MeshRepairRemesh meshRepairRemesh(const OrvoModelData& source, const OrvoMeshRepairRequest& request,
                                  OrvoCgalMesh& mesh)
{
    std::vector<OrvoCgalPoint> points;
    std::vector<OrvoMeshRepairTriangle> triangles;
    meshRepairSoupOf(source, points, triangles);
    if (triangles.empty())
        return MeshRepairRemesh::Empty;
    if (meshRepairStopped(request))
        return MeshRepairRemesh::Stopped;
    if (meshRepairDirectMesh(points, triangles, mesh))
        return meshRepairStopped(request) ? MeshRepairRemesh::Stopped : MeshRepairRemesh::Built;
    mesh.clear();
    if (meshRepairStopped(request))
        return MeshRepairRemesh::Stopped;
    orvoKernelRepairSoup(points, triangles);
    if (meshRepairStopped(request))
        return MeshRepairRemesh::Stopped;
    orvoKernelOrientSoup(points, triangles);
    if (meshRepairStopped(request))
        return MeshRepairRemesh::Stopped;
    orvoKernelSoupToMesh(points, triangles, mesh);
    return meshRepairStopped(request) ? MeshRepairRemesh::Stopped : MeshRepairRemesh::Built;
}

// ---- repair on the index lists -------------------------------------------
//
// A soup the kernel's repair would only tidy is made one surface by index
// work (OrvoSoupSurface), and each hole is filled by the kernel on a small
// mesh of the triangles round it alone: its filling reads nothing beyond
// the hole's border, the triangles along it and the edges at its corners,
// so it gives the triangles it gives on the whole mesh, without building
// the whole mesh and writing it back.

// One hole's filling: the points it adds and its triangles, whose corners
// are surface vertices, or points added (numbered from `added`).
struct MeshRepairPatch
{
    bool filled = false;
    bool failed = false;
    std::vector<OrvoCgalPoint> points;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};

constexpr std::uint32_t kMeshRepairAdded = 0x80000000u;

// A list of `count` entries on huge pages where it is large: the written
// lists of a large mesh run to a hundred megabytes, and first-touch faults on
// small pages cost more than writing them.
template <typename T>
QSharedPointer<QList<T>> meshRepairListOf(qsizetype count)
{
    auto list = QSharedPointer<QList<T>>::create();
    list->reserve(count);
    exact::adviseHugePages(list->constData(), std::size_t(list->capacity()) * sizeof(T));
    list->resize(count);
    return list;
}

OrvoCgalPoint meshRepairPointOf(const QVector3D& p)
{
    return OrvoCgalPoint(double(p.x()), double(p.y()), double(p.z()));
}

// The kernel's mesh of the given triangles, vertices in ascending order.
bool meshRepairLocalMesh(const OrvoSoupSurface& surface, const std::vector<std::uint32_t>& triangles,
                         OrvoCgalMesh& mesh, std::vector<std::uint32_t>& vertices)
{
    for (std::uint32_t t : triangles) {
        for (std::uint32_t v : surface.triangles()[t])
            vertices.push_back(v);
    }
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    mesh.reserve(OrvoCgalMesh::size_type(vertices.size()), OrvoCgalMesh::size_type(3 * triangles.size()),
                 OrvoCgalMesh::size_type(triangles.size()));
    for (std::uint32_t v : vertices)
        mesh.add_vertex(meshRepairPointOf(surface.points()[v]));
    const auto local = [&vertices](std::uint32_t v) {
        return OrvoCgalMesh::Vertex_index(
            OrvoCgalMesh::size_type(std::lower_bound(vertices.begin(), vertices.end(), v) - vertices.begin()));
    };
    for (std::uint32_t t : triangles) {
        const OrvoSoupSurface::Triangle& c = surface.triangles()[t];
        if (mesh.add_face(local(c[0]), local(c[1]), local(c[2])) == OrvoCgalMesh::null_face())
            return false;
    }
    return true;
}

bool meshRepairLoopFits(const OrvoSoupSurface& surface, const std::vector<std::uint32_t>& loop,
                        const QMatrix4x4& toWorld, double limit)
{
    OrvoBoundingBox box;
    for (std::uint32_t v : loop) {
        box.expandBy(toWorld.map(surface.points()[v]));
        const QVector3D extent = box.maximum() - box.minimum();
        if (double(extent.x()) > limit || double(extent.y()) > limit || double(extent.z()) > limit)
            return false;
    }
    return true;
}

void meshRepairFillLoop(const OrvoSoupSurface& surface, const std::vector<std::uint32_t>& loop,
                        const std::vector<std::uint32_t>& around, MeshRepairPatch& patch)
{
    OrvoCgalMesh mesh;
    std::vector<std::uint32_t> vertices;
    if (!meshRepairLocalMesh(surface, around, mesh, vertices)) {
        patch.failed = true;
        return;
    }
    const auto local = [&vertices](std::uint32_t v) {
        return OrvoCgalMesh::Vertex_index(
            OrvoCgalMesh::size_type(std::lower_bound(vertices.begin(), vertices.end(), v) - vertices.begin()));
    };
    const OrvoCgalMesh::Halfedge_index border = mesh.halfedge(local(loop[0]), local(loop[1]));
    if (border == OrvoCgalMesh::null_halfedge() || !mesh.is_border(border)) {
        patch.failed = true;
        return;
    }
    const auto keptVertices = OrvoCgalMesh::size_type(mesh.number_of_vertices());
    const auto keptFaces = OrvoCgalMesh::size_type(mesh.number_of_faces());
    std::vector<OrvoCgalMesh::Face_index> faces;
    std::vector<OrvoCgalMesh::Vertex_index> added;
    try {
        orvoKernelFillHole(mesh, border, faces, added);
    } catch (const std::exception& error) {
        qCWarning(lcMeshRepair) << "hole filling refused:" << error.what();
        patch.failed = true;
        return;
    }
    if (mesh.has_garbage()) {
        patch.failed = true;
        return;
    }
    patch.filled = !faces.empty();
    for (auto v = keptVertices; v < mesh.num_vertices(); ++v)
        patch.points.push_back(mesh.point(OrvoCgalMesh::Vertex_index(v)));
    for (auto f = keptFaces; f < mesh.num_faces(); ++f) {
        std::array<std::uint32_t, 3> triangle{};
        int k = 0;
        for (OrvoCgalMesh::Halfedge_index h :
             CGAL::halfedges_around_face(mesh.halfedge(OrvoCgalMesh::Face_index(f)), mesh)) {
            const auto v = std::uint32_t(mesh.target(h));
            if (k < 3)
                triangle[std::size_t(k)] = v < keptVertices ? vertices[v] : kMeshRepairAdded | (v - keptVertices);
            ++k;
        }
        if (k != 3) {
            patch.failed = true;
            return;
        }
        patch.triangles.push_back(triangle);
    }
}

enum class MeshRepairFill { Done, Failed, Stopped };

// The loops the request lets be filled, each on its own small mesh, on a
// few threads; the stop is asked before each loop.
MeshRepairFill meshRepairFillLoops(const OrvoSoupSurface& surface, const std::vector<std::vector<std::uint32_t>>& loops,
                                   const OrvoMeshRepairRequest& request, std::vector<MeshRepairPatch>& patches)
{
    std::vector<std::size_t> chosen;
    for (std::size_t k = 0; k < loops.size(); ++k) {
        if (!request.onlySmallHoles || meshRepairLoopFits(surface, loops[k], request.toWorld, request.holeLimit))
            chosen.push_back(k);
    }
    patches.assign(loops.size(), MeshRepairPatch());
    if (chosen.empty())
        return MeshRepairFill::Done;
    std::vector<std::vector<std::uint32_t>> chosenLoops;
    for (std::size_t k : chosen)
        chosenLoops.push_back(loops[k]);
    const std::vector<std::vector<std::uint32_t>> around = surface.trianglesTouching(chosenLoops);
    // Longest loops first, so that the longest filling does not start last
    // and keep the others waiting for it.
    std::vector<std::size_t> order(chosen.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&chosenLoops](std::size_t a, std::size_t b) {
        return chosenLoops[a].size() > chosenLoops[b].size();
    });
    std::atomic<bool> stopped{false};
    exact::runParallelChunks(order.size(), [&](std::size_t at) {
        const std::size_t i = order[at];
        if (stopped.load() || meshRepairStopped(request)) {
            stopped.store(true);
            return;
        }
        // A failure on a helper thread must not end the program: the hole
        // then takes the whole-mesh path, which reports it.
        try {
            meshRepairFillLoop(surface, chosenLoops[i], around[i], patches[chosen[i]]);
        } catch (...) {
            patches[chosen[i]].failed = true;
        }
    });
    if (stopped.load())
        return MeshRepairFill::Stopped;
    for (const MeshRepairPatch& patch : patches) {
        if (patch.failed)
            return MeshRepairFill::Failed;
    }
    return MeshRepairFill::Done;
}

// The surface's points, then the points the filling added.
struct MeshRepairPoints
{
    const OrvoSoupSurface& surface;
    const std::vector<OrvoCgalPoint>& added;

    std::size_t size() const { return surface.points().size() + added.size(); }
    OrvoCgalPoint at(std::size_t v) const
    {
        const std::size_t kept = surface.points().size();
        return v < kept ? meshRepairPointOf(surface.points()[v]) : added[v - kept];
    }
    double z(std::size_t v) const
    {
        const std::size_t kept = surface.points().size();
        return v < kept ? double(surface.points()[v].z()) : added[v - kept].z();
    }
};

// Whether the closed surface faces outward, by the kernel's test round its
// highest vertex (the first of them), on the triangles there alone.
bool meshRepairOutward(const MeshRepairPoints& points, const std::vector<std::array<std::uint32_t, 3>>& added)
{
    std::uint32_t top = 0;
    for (std::uint32_t v = 1; v < points.size(); ++v) {
        if (points.z(top) < points.z(v))
            top = v;
    }
    std::vector<std::uint32_t> vertices;
    std::vector<std::array<std::uint32_t, 3>> fan;
    const auto take = [&](const std::array<std::uint32_t, 3>& t) {
        if (t[0] == top || t[1] == top || t[2] == top) {
            fan.push_back(t);
            vertices.insert(vertices.end(), t.begin(), t.end());
        }
    };
    for (const OrvoSoupSurface::Triangle& t : points.surface.triangles())
        take(t);
    for (const std::array<std::uint32_t, 3>& t : added)
        take(t);
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    const auto local = [&vertices](std::uint32_t v) {
        return OrvoCgalMesh::Vertex_index(
            OrvoCgalMesh::size_type(std::lower_bound(vertices.begin(), vertices.end(), v) - vertices.begin()));
    };
    OrvoCgalMesh mesh;
    for (std::uint32_t v : vertices)
        mesh.add_vertex(points.at(v));
    for (const std::array<std::uint32_t, 3>& t : fan)
        mesh.add_face(local(t[0]), local(t[1]), local(t[2]));
    return PMP::internal::is_outward_oriented(local(top), mesh, CGAL::parameters::default_values());
}

// Directed edges (from, to) to the record that runs along them, for the few
// edges a filling touches: open addressing over a table sized once.
class MeshRepairEdgeTable
{
public:
    explicit MeshRepairEdgeTable(std::size_t edges)
    {
        std::size_t size = 64;
        while (size < 2 * edges)
            size *= 2;
        m_mask = size - 1;
        exact::reserveAdvised(m_slots, size);
        m_slots.assign(size, Slot{kEmpty, -1});
    }

    // False when the edge is there already.
    bool insert(std::uint32_t from, std::uint32_t to, std::int32_t record)
    {
        const std::uint64_t key = keyOf(from, to);
        for (std::size_t at = slotOf(key);; at = (at + 1) & m_mask) {
            if (m_slots[at].key == key)
                return false;
            if (m_slots[at].key == kEmpty) {
                m_slots[at] = Slot{key, record};
                return true;
            }
        }
    }

    // The record along (from, to), or -1.
    std::int32_t find(std::uint32_t from, std::uint32_t to) const
    {
        const std::uint64_t key = keyOf(from, to);
        for (std::size_t at = slotOf(key);; at = (at + 1) & m_mask) {
            if (m_slots[at].key == key)
                return m_slots[at].record;
            if (m_slots[at].key == kEmpty)
                return -1;
        }
    }

private:
    struct Slot
    {
        std::uint64_t key;
        std::int32_t record;
    };
    // No vertex is numbered 2^32 - 1, so no edge has this key.
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);

    static std::uint64_t keyOf(std::uint32_t from, std::uint32_t to) { return std::uint64_t(from) << 32 | to; }
    std::size_t slotOf(std::uint64_t key) const { return std::size_t(detail::soupMix(key)) & m_mask; }

    std::size_t m_mask = 0;
    std::vector<Slot> m_slots;
};

// The half-edge records the topology functor would build for the written
// triangles (the surface's, turned over when `turned`, then the filling's):
// the surface already knows its twins, and the filling's edges meet each
// other and the open edges of the surface. Null when a directed edge comes
// twice, which the functor records its own way.
QSharedPointer<OrvoModelData::EdgeTopology> meshRepairEdgeRecords(const OrvoSoupSurface& surface,
                                                                   const std::vector<std::array<std::uint32_t, 3>>& added,
                                                                   bool turned)
{
    const std::vector<OrvoSoupSurface::Triangle>& triangles = surface.triangles();
    const std::vector<std::int32_t>& twins = surface.twins();
    const std::size_t kept = triangles.size();
    auto records = QSharedPointer<OrvoModelData::EdgeTopology>::create();
    exact::resizeAdvised(*records, 3 * (kept + added.size()));
    OrvoEdgeRecord* out = records->data();
    // Turning a triangle over swaps its second and third corners; the edge
    // from corner k to k + 1 moves as below. Record k is the edge into
    // corner k, the edge of corner k + 2.
    const auto moved = [turned](std::uint32_t c) -> std::uint32_t {
        if (!turned || c % 3 == 1)
            return c;
        return c % 3 == 0 ? c + 2 : c - 2;
    };
    const auto recordOf = [](std::uint32_t c) { return c - c % 3 + (c % 3 + 1) % 3; };
    detail::runSoupSlices(kept, std::size_t(1) << 16, [&](std::size_t first, std::size_t last) {
        for (std::size_t t = first; t < last; ++t) {
            const OrvoSoupSurface::Triangle& v = triangles[t];
            const std::uint32_t w[3] = {v[0], turned ? v[2] : v[1], turned ? v[1] : v[2]};
            for (std::uint32_t k = 0; k < 3; ++k) {
                const auto r = std::uint32_t(3 * t + k);
                const std::int32_t twin = twins[moved(r - k + (k + 2) % 3)];
                out[r] = OrvoEdgeRecord{std::int32_t(w[k]), twin < 0 ? -1 : std::int32_t(recordOf(moved(std::uint32_t(twin)))),
                                        std::int32_t(r - k + (k + 1) % 3), 0};
            }
        }
    });
    if (added.empty())
        return records;
    const auto fromOf = [out](std::uint32_t r) { return std::uint32_t(out[r - r % 3 + (r % 3 + 2) % 3].vertex); };
    std::vector<std::uint32_t> openKept;
    for (std::uint32_t r = 0; r < 3 * kept; ++r) {
        if (out[r].twin < 0)
            openKept.push_back(r);
    }
    MeshRepairEdgeTable open(openKept.size() + 3 * added.size());
    for (std::uint32_t r : openKept)
        open.insert(fromOf(r), std::uint32_t(out[r].vertex), std::int32_t(r));
    for (std::size_t i = 0; i < added.size(); ++i) {
        const auto base = std::uint32_t(3 * (kept + i));
        for (std::uint32_t k = 0; k < 3; ++k)
            out[base + k] = OrvoEdgeRecord{std::int32_t(added[i][k]), -1, std::int32_t(base + (k + 1) % 3), 0};
        for (std::uint32_t k = 0; k < 3; ++k) {
            if (!open.insert(fromOf(base + k), std::uint32_t(out[base + k].vertex), std::int32_t(base + k)))
                return {};
        }
    }
    for (std::uint32_t r = std::uint32_t(3 * kept); r < records->size(); ++r) {
        const std::int32_t reverse = open.find(std::uint32_t(out[r].vertex), fromOf(r));
        if (reverse < 0)
            continue;
        out[r].twin = reverse;
        out[reverse].twin = std::int32_t(r);
    }
    return records;
}

enum class MeshRepairIndexed { Written, NotClean, Stopped };

// Lists of the written mesh that read neither its coordinates nor the
// centring, built on their own threads while the rest is written.
struct MeshRepairPending
{
    std::future<QSharedPointer<OrvoModelData::EdgeTopology>> edges;
    std::future<QSharedPointer<OrvoModelData::PickedList>> picked;
};

// The repair on the index lists; NotClean when the soup or a hole needs
// the kernel's whole-mesh path. Writes the vertex and index lists of out;
// the picked flags, and the half-edge records of what it wrote when it can
// (null when it cannot), are left pending.
MeshRepairIndexed meshRepairIndexed(const OrvoModelData& source, const OrvoMeshRepairRequest& request,
                                    OrvoMeshRepairOutcome& outcome, OrvoModelData& out, MeshRepairPending& pending)
{
    const auto shared = std::make_shared<OrvoSoupSurface>();
    OrvoSoupSurface& surface = *shared;
    {
        const QList<QVector3D> vertices = source.vertexListCopy();
        const QSharedPointer<OrvoModelData::IndexList> indices = source.indexArrayShared();
        if (!surface.build(vertices, *indices)) {
            qCDebug(lcMeshRepair) << "the soup takes the kernel's soup repair";
            return MeshRepairIndexed::NotClean;
        }
    }
    if (meshRepairStopped(request))
        return MeshRepairIndexed::Stopped;
    if (request.reportPhase)
        request.reportPhase(1);
    const std::vector<std::vector<std::uint32_t>> loops = surface.openLoops();
    if (meshRepairStopped(request))
        return MeshRepairIndexed::Stopped;
    std::vector<MeshRepairPatch> patches;
    const MeshRepairFill fill = meshRepairFillLoops(surface, loops, request, patches);
    if (fill == MeshRepairFill::Stopped)
        return MeshRepairIndexed::Stopped;
    if (fill == MeshRepairFill::Failed) {
        qCDebug(lcMeshRepair) << "a hole takes the kernel's whole-mesh filling";
        return MeshRepairIndexed::NotClean;
    }

    // The filling's points and triangles, numbered after the surface's.
    std::vector<OrvoCgalPoint> addedPoints;
    std::vector<std::array<std::uint32_t, 3>> addedTriangles;
    bool closed = true;
    outcome.holesFound = int(loops.size());
    for (const MeshRepairPatch& patch : patches) {
        if (!patch.filled) {
            closed = false;
            continue;
        }
        ++outcome.holesFilled;
        const auto base = std::uint32_t(surface.points().size() + addedPoints.size());
        addedPoints.insert(addedPoints.end(), patch.points.begin(), patch.points.end());
        for (std::array<std::uint32_t, 3> t : patch.triangles) {
            for (std::uint32_t& v : t) {
                if (v & kMeshRepairAdded)
                    v = base + (v & ~kMeshRepairAdded);
            }
            addedTriangles.push_back(t);
        }
    }
    if (meshRepairStopped(request))
        return MeshRepairIndexed::Stopped;
    // The soup's orientation is only consistent: a closed result that came
    // out inside out is turned over.
    const bool turned = closed && !meshRepairOutward(MeshRepairPoints{surface, addedPoints}, addedTriangles);
    if (turned) {
        for (std::array<std::uint32_t, 3>& t : addedTriangles)
            std::swap(t[1], t[2]);
    }
    if (request.reportPhase)
        request.reportPhase(2);

    const std::vector<QVector3D>& kept = surface.points();
    auto vertexList = meshRepairListOf<QVector3D>(qsizetype(kept.size() + addedPoints.size()));
    std::copy(kept.begin(), kept.end(), vertexList->begin());
    std::transform(addedPoints.begin(), addedPoints.end(), vertexList->begin() + qsizetype(kept.size()),
                   [](const OrvoCgalPoint& p) { return QVector3D(float(p.x()), float(p.y()), float(p.z())); });
    const std::vector<OrvoSoupSurface::Triangle>& triangles = surface.triangles();
    auto indexList = meshRepairListOf<unsigned int>(qsizetype(3 * (triangles.size() + addedTriangles.size())));
    unsigned int* write = indexList->data();
    detail::runSoupSlices(triangles.size(), std::size_t(1) << 16, [&](std::size_t first, std::size_t last) {
        unsigned int* at = write + 3 * first;
        for (std::size_t i = first; i < last; ++i) {
            const OrvoSoupSurface::Triangle& t = triangles[i];
            *at++ = t[0];
            *at++ = turned ? t[2] : t[1];
            *at++ = turned ? t[1] : t[2];
        }
    });
    write += 3 * triangles.size();
    for (const std::array<std::uint32_t, 3>& t : addedTriangles) {
        *write++ = t[0];
        *write++ = t[1];
        *write++ = t[2];
    }
    const qsizetype corners = indexList->size();
    pending.picked = std::async(std::launch::async, [corners] { return meshRepairListOf<QVector2D>(corners); });
    out.setVertexArray(vertexList);
    out.setIndexArray(indexList);
    if (request.deriveLists) {
        // The surface lives until the records are written.
        pending.edges = std::async(std::launch::async, [shared, added = std::move(addedTriangles), turned] {
            return meshRepairEdgeRecords(*shared, added, turned);
        });
    }
    outcome.closed = closed;
    return MeshRepairIndexed::Written;
}

}  // namespace

namespace {

QSharedPointer<OrvoModelData::NormalList> meshRepairNormalsOf(const OrvoModelData& data)
{
    auto normals = QSharedPointer<OrvoModelData::NormalList>::create();
    TriangleFunctor<OrvoGenNormalFunctor> normalFunctor;
    normalFunctor.setOutput(normals.data());
    data.acceptFunctor(normalFunctor);
    return normals;
}

QSharedPointer<OrvoModelData::ColorList> meshRepairPickColorsOf(const OrvoModelData& data)
{
    auto colors = QSharedPointer<OrvoModelData::ColorList>::create();
    TriangleIndexFunctor<OrvoGeneratePickColorFunctor> colorFunctor;
    colorFunctor.setOutput(colors.data());
    data.acceptFunctor(colorFunctor);
    return colors;
}

QSharedPointer<OrvoModelData::FaceArray> meshRepairFacesOf(const OrvoModelData& data)
{
    auto faces = QSharedPointer<OrvoModelData::FaceArray>::create();
    TriangleIndexFunctor<OrvoGenFaceArrayFunctor> faceFunctor;
    faceFunctor.setOutput(faces);
    data.acceptFunctor(faceFunctor);
    return faces;
}

// The records the repair is writing, or null when it cannot (or failed to).
QSharedPointer<OrvoModelData::EdgeTopology> meshRepairKnownRecords(
    std::future<QSharedPointer<OrvoModelData::EdgeTopology>>* pending)
{
    if (!pending || !pending->valid())
        return {};
    try {
        return pending->get();
    } catch (const std::exception& error) {
        qCWarning(lcMeshRepair) << "edge records refused, built again:" << error.what();
        return {};
    }
}

bool meshRepairDeriveLists(OrvoModelData& data, std::future<QSharedPointer<OrvoModelData::EdgeTopology>>* pending)
{
    // Each list only reads the vertices and triangles, and the topology (unless
    // the repair already knows it) takes as long as the rest together: normals
    // pick colours and faces are built beside it, and every list is
    // installed once all are done.
    const OrvoModelData& lists = data;
    std::future<QSharedPointer<OrvoModelData::NormalList>> normals =
        std::async(std::launch::async, [&lists] { return meshRepairNormalsOf(lists); });
    std::future<QSharedPointer<OrvoModelData::ColorList>> colors =
        std::async(std::launch::async, [&lists] { return meshRepairPickColorsOf(lists); });
    std::future<QSharedPointer<OrvoModelData::FaceArray>> faces =
        std::async(std::launch::async, [&lists] { return meshRepairFacesOf(lists); });

    const QSharedPointer<OrvoModelData::EdgeTopology> known = meshRepairKnownRecords(pending);
    auto edges = known ? known : QSharedPointer<OrvoModelData::EdgeTopology>::create();
    auto extra = QSharedPointer<OrvoModelData::ExtraTopology>::create();
    if (!known) {
        TriangleIndexFunctor<OrvoTopologyFunctor> topology;
        topology.setOutput(edges.data(), extra.data());
        lists.acceptFunctor(topology);
    }

    data.setNormalArray(normals.get());
    data.setColorArray(colors.get());
    data.setEdgeTopology(edges);
    data.setExtraTopology(extra);
    data.setFaceArray(faces.get());

    for (const OrvoEdgeRecord& record : *edges) {
        if (record.twin < 0)
            return false;
    }
    return !edges->empty();
}

}  // namespace

bool deriveMeshLists(OrvoModelData& data)
{
    return meshRepairDeriveLists(data, nullptr);
}

namespace {

// The kernel's whole-mesh path: the soup repaired (or built directly), every
// hole filled on the one mesh, the result written into out.
bool meshRepairWholeMesh(const OrvoModelData& source, const OrvoMeshRepairRequest& request,
                         OrvoMeshRepairOutcome& outcome, OrvoModelData& out)
{
    OrvoCgalMesh mesh;
    const MeshRepairRemesh remesh = meshRepairRemesh(source, request, mesh);
    if (remesh != MeshRepairRemesh::Built) {
        outcome.stopped = remesh == MeshRepairRemesh::Stopped;
        return false;
    }
    if (request.reportPhase)
        request.reportPhase(1);
    if (!meshRepairFillHoles(mesh, request, outcome) || meshRepairStopped(request)) {
        outcome.stopped = true;
        return false;
    }
    if (CGAL::is_closed(mesh) && !PMP::is_outward_oriented(mesh))
        PMP::reverse_face_orientations(mesh);
    if (request.reportPhase)
        request.reportPhase(2);
    if (mesh.number_of_faces() == 0)
        return false;
    surfaceMeshToDrawable(mesh, out);
    outcome.closed = CGAL::is_closed(mesh);
    return true;
}

}  // namespace

OrvoMeshRepairOutcome repairMeshInto(const OrvoModelData& source, const OrvoMeshRepairRequest& request,
                                     OrvoModelData& out)
{
    OrvoMeshRepairOutcome outcome;
    if (!OrvoMeshInput::isUsable(source) || OrvoMeshInput::isEmpty(source))
        return outcome;
    // Each phase is reported once, whichever path reaches it.
    int reported = 0;
    OrvoMeshRepairRequest once = request;
    once.reportPhase = [&request, &reported](int phase) {
        if (phase > reported && request.reportPhase)
            request.reportPhase(phase);
        reported = std::max(reported, phase);
    };
    MeshRepairPending pending;
    try {
        const MeshRepairIndexed indexed = meshRepairIndexed(source, once, outcome, out, pending);
        if (indexed == MeshRepairIndexed::Stopped) {
            outcome.stopped = true;
            return outcome;
        }
        if (indexed == MeshRepairIndexed::NotClean) {
            outcome = OrvoMeshRepairOutcome();
            if (!meshRepairWholeMesh(source, once, outcome, out))
                return outcome;
        }
    } catch (const std::exception& error) {
        qCWarning(lcMeshRepair) << "repair refused:" << error.what();
        return OrvoMeshRepairOutcome();
    }
    const bool meshClosed = outcome.closed;
    out.setUnit(source.getUnit());
    if (request.centre) {
        outcome.centreShift = meshRepairBoxOf(out.vertexListCopy()).center();
        out.centerToOrigin();
    }
    outcome.closed = request.deriveLists ? meshRepairDeriveLists(out, &pending.edges) : meshClosed;
    if (pending.picked.valid()) {
        try {
            out.setPickedFlags(pending.picked.get());
        } catch (const std::exception& error) {
            qCWarning(lcMeshRepair) << "repair refused:" << error.what();
            return OrvoMeshRepairOutcome();
        }
    }
    outcome.usable = true;
    return outcome;
}

std::vector<std::array<int, 3>> triangulateLoopByKernel(const std::vector<QVector3D>& loop)
{
    std::vector<std::array<int, 3>> triangles;
    if (loop.size() < 3)
        return triangles;
    std::vector<OrvoCgalPoint> points;
    points.reserve(loop.size());
    for (const QVector3D& p : loop)
        points.emplace_back(p.x(), p.y(), p.z());
    std::vector<CGAL::Triple<int, int, int>> patch;
    try {
        PMP::triangulate_hole_polyline(points, std::back_inserter(patch),
                                       CGAL::parameters::use_2d_constrained_delaunay_triangulation(true)
                                           .use_delaunay_triangulation(true)
                                           .do_not_use_cubic_algorithm(true));
    } catch (const std::exception& error) {
        qCWarning(lcMeshRepair) << "loop triangulation refused:" << error.what();
        return triangles;
    }
    triangles.reserve(patch.size());
    for (const CGAL::Triple<int, int, int>& t : patch)
        triangles.push_back({t.first, t.second, t.third});
    return triangles;
}
