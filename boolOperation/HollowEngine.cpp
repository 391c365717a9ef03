// The one translation unit of the program that compiles OpenVDB.
#include "boolOperation/HollowEngine.h"

#include "boolOperation/HollowLevelSet.h"
#include "boolOperation/QuadricSimplifier.h"

#include <openvdb/tools/Composite.h>
#include <openvdb/tools/LevelSetRebuild.h>
#include <openvdb/tools/MeshToVolume.h>
#include <openvdb/tools/VolumeToMesh.h>
#include <openvdb/util/NullInterrupter.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace hollowing {

namespace {

// A part whose volume falls below this is inside out or empty.
constexpr float kMinPartVolume = 1e-4f;
// The narrow band is padded to whole leaves, and the conversion keeps an
// index grid and scratch grids beside the distances.
constexpr double kGridOverhead = 3.0;
constexpr double kBytesPerVoxel = 8.0;  // a float distance and an int32 polygon index
constexpr double kBytesPerFace = 64.0;
// Voxels of band beyond the surface the rebuild's grid is cut at, on either
// side: the extraction reads the corners of every cell that surface crosses,
// each within the cell's diagonal (1.73 voxels) of it, and these must hold
// true distances.
constexpr float kRebuildBandMargin = 1.85f;

// Lets a long OpenVDB step end early when the job is cancelled.
class HollowStopInterrupter : public openvdb::util::NullInterrupter
{
public:
    explicit HollowStopInterrupter(const std::function<bool()>& stop) : m_stop(stop) {}
    // An empty stop function means the step is never interrupted.
    bool wasInterrupted(int = -1) override { return m_stop && m_stop(); }

private:
    // Held by reference, so the function must outlive the interrupter; passing a temporary would
    // leave it dangling.
    const std::function<bool()>& m_stop;
};

// The rebuild through OpenVDB's own compiled instance, which takes the
// interrupter by its base class (the override still answers), rather than an
// instance of that large template compiled here.
openvdb::FloatGrid::Ptr rebuildThroughLibrary(const openvdb::FloatGrid& grid, float iso, float exteriorBand,
                                              float interiorBand, openvdb::util::NullInterrupter& interrupter)
{
    return openvdb::tools::levelSetRebuild(grid, iso, exteriorBand, interiorBand, nullptr, &interrupter);
}

openvdb::FloatGrid::Ptr convertMesh(const IndexedMesh& mesh, const openvdb::math::Transform& transform,
                                    double voxelScale, float exteriorBand, float interiorBand, int flags,
                                    HollowStopInterrupter& interrupter)
{
    const TriangleMeshDataAdapter adapter(mesh, voxelScale);
    return openvdb::tools::meshToVolume<openvdb::FloatGrid>(interrupter, adapter, transform, exteriorBand,
                                                            interiorBand, flags);
}

// Sums half the length of each face's edge cross product. A right triangle with legs 3 and 4 adds
// 6, and a degenerate face adds 0.
double surfaceArea(const IndexedMesh& mesh)
{
    double area = 0.0;
    for (const IndexedMesh::Face& f : mesh.faces) {
        const auto& a = mesh.vertices[std::size_t(f[0])];
        const auto& b = mesh.vertices[std::size_t(f[1])];
        const auto& c = mesh.vertices[std::size_t(f[2])];
        const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
        const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    return area;
}

}  // namespace

// Gives voxels per model unit, rising linearly with quality: 0 gives 3.5, 0.5 gives 5.75 and 1
// gives 8. The quality is not clamped here.
double voxelScaleFor(double quality)
{
    return quality * 4.5 + 3.5;
}

// Converts the distances from model units to voxels and derives the band widths from them.
// Thickness 2, closing distance 0.5 and scale 5 give a thickness of 10, a closing of 2.5 and an
// offset of 12.5. The first band then reaches 13.75 inward and 1 outward, and the rebuild's bands
// are 4.35 outside and 1 inside.
HollowBands hollowBandsFor(double thickness, double voxelScale, double closingDistance)
{
    HollowBands bands{};
    bands.thickness = voxelScale * thickness;
    bands.closing = voxelScale * closingDistance;
    bands.offset = bands.closing + bands.thickness;
    // The first grid must hold distances beyond the offset depth, because the rebuild cuts it
    // there; the extra tenth provides that margin.
    bands.bandWidth = float(bands.offset) * 1.1f;
    bands.firstExteriorBand = float(bands.thickness) * 0.1f;
    bands.rebuildExteriorBand = float(bands.closing) + kRebuildBandMargin;
    // A closing distance above the margin would make the difference negative, as 1.85 - 2.5 does,
    // so at least one voxel is kept.
    bands.rebuildInteriorBand = std::max(kRebuildBandMargin - float(bands.closing), 1.0f);
    return bands;
}

// Estimates memory as surface area in voxels times band depth. An area of 100 at scale 5 covers
// 2500 voxels; with a first band of 14.75 plus 2 that makes 41875 voxels, or about 1 MB at 8 bytes
// each and threefold overhead, before the share for the faces.
double estimatedGridBytes(const IndexedMesh& mesh, const HollowParams& params)
{
    const double s = voxelScaleFor(params.quality);
    const HollowBands bands = hollowBandsFor(params.thickness, s, params.closingDistance);
    const double firstBand = double(bands.firstExteriorBand) + bands.bandWidth;
    const double rebuildBand = double(bands.rebuildExteriorBand) + bands.rebuildInteriorBand;
    const double surfaceVoxels = surfaceArea(mesh) * s * s;
    // The wider of the two bands decides, so the estimate follows the larger of the two grids
    // instead of their sum.
    const double voxels = surfaceVoxels * (std::max(firstBand, rebuildBand) + 2.0);
    return kGridOverhead * voxels * kBytesPerVoxel + kBytesPerFace * double(mesh.faces.size());
}

double gridMemoryBudget()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 for a value it can't determine; the budget is then a fixed 4 GiB. Otherwise
    // it is half the physical memory, such as 8 GiB on a 16 GiB machine.
    if (pages <= 0 || pageSize <= 0)
        return 4.0 * 1024 * 1024 * 1024;
    return double(pages) * double(pageSize) / 2.0;
}

// Swapping the first and third corner turns (a, b, c) into (c, b, a), which flips the side the
// face looks to. A second call restores the original order.
void reverseFaces(IndexedMesh& mesh)
{
    for (IndexedMesh::Face& f : mesh.faces)
        std::swap(f[0], f[2]);
}

// Converts each part of the mesh on its own and unites the results, so that overlapping parts
// merge into one solid. Returns null when stopped or when no grid could be made.
openvdb::FloatGrid::Ptr meshToLevelSet(const IndexedMesh& mesh, const openvdb::math::Transform& transform,
                                       double voxelScale, float exteriorBand, float interiorBand, int flags,
                                       const std::function<bool()>& stop)
{
    openvdb::initialize();
    HollowStopInterrupter interrupter(stop);
    std::vector<IndexedMesh> parts = splitIntoParts(mesh);
    // The volume is signed, so parts with inward-facing faces are dropped along with tiny ones. A
    // cube of side 0.04 has a volume of 0.000064 and goes too.
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [](const IndexedMesh& part) { return signedVolume(part) < kMinPartVolume; }),
                parts.end());
    openvdb::FloatGrid::Ptr grid;
    std::vector<openvdb::CoordBBox> converted;
    bool overlapping = false;
    for (const IndexedMesh& part : parts) {
        if (interrupter.wasInterrupted())
            return nullptr;
        openvdb::FloatGrid::Ptr next =
            convertMesh(part, transform, voxelScale, exteriorBand, interiorBand, flags, interrupter);
        if (!next)
            continue;
        // Taken before the union, because csgUnion leaves its second grid empty.
        const openvdb::CoordBBox box = next->evalActiveVoxelBoundingBox();
        // The box is compared with those of all earlier parts, and one overlap is enough to
        // require the rebuild after the loop.
        overlapping = overlapping || std::any_of(converted.begin(), converted.end(), [&box](const openvdb::CoordBBox& b) {
                          return b.hasOverlap(box);
                      });
        converted.push_back(box);
        if (!grid)
            grid = next;
        else
            openvdb::tools::csgUnion(*grid, *next, true);
    }
    // When no part passed the volume test or none could be converted, the whole mesh is converted
    // in one piece instead.
    if (grid) {
        // One part's conversion, or a union of parts whose bands lie in
        // boxes apart, holds the distances already; where the boxes meet,
        // the union's minimum may only bound them and the grid is rebuilt.
        if (overlapping)
            grid = rebuildThroughLibrary(*grid, 0.0f, exteriorBand, interiorBand, interrupter);
    } else if (!mesh.empty()) {
        // Points go into index space at the same scale by which the
        // extraction divides them again.
        grid = convertMesh(mesh, transform, voxelScale, exteriorBand, interiorBand, flags, interrupter);
    }
    // An interrupted conversion may still return a partly filled grid, so the stop is asked again
    // before the result is used.
    if (!grid || interrupter.wasInterrupted())
        return nullptr;
    // levelSetToMesh reads this value to bring the extracted points back to model units.
    grid->insertMeta(kVoxelScaleKey, openvdb::FloatMetadata(float(voxelScale)));
    return grid;
}

openvdb::FloatGrid::Ptr rebuildLevelSet(const openvdb::FloatGrid& grid, float iso, float exteriorBand,
                                        float interiorBand, const std::function<bool()>& stop)
{
    HollowStopInterrupter interrupter(stop);
    openvdb::FloatGrid::Ptr rebuilt = rebuildThroughLibrary(grid, iso, exteriorBand, interiorBand, interrupter);
    if (!rebuilt)
        return rebuilt;
    // The rebuilt grid needs the voxel scale from the source. Without it the extraction would fall
    // back to 1, and at scale 5 the mesh would come out five times too large.
    rebuilt->insertMeta(*grid.copyMeta());
    return rebuilt;
}

// Divides the points by the scale, so at scale 5 a coordinate of 10 becomes 2. The scale must not
// be zero; levelSetToMesh makes sure of that.
IndexedMesh meshFromPolygons(const std::vector<openvdb::Vec3s>& points, const std::vector<openvdb::Vec3I>& triangles,
                             const std::vector<openvdb::Vec4I>& quads, float scale)
{
    IndexedMesh mesh;
    mesh.vertices.reserve(points.size());
    for (const openvdb::Vec3s& p : points)
        mesh.vertices.push_back({p.x() / scale, p.y() / scale, p.z() / scale});
    mesh.faces.reserve(triangles.size() + 2 * quads.size());
    for (const openvdb::Vec3I& t : triangles)
        mesh.faces.push_back({std::int32_t(t[0]), std::int32_t(t[1]), std::int32_t(t[2])});
    for (const openvdb::Vec4I& q : quads) {
        // A quad 0-1-2-3 becomes the triangles 0-1-2 and 2-3-0. They share the diagonal 0-2 and
        // keep the quad's winding.
        mesh.faces.push_back({std::int32_t(q[0]), std::int32_t(q[1]), std::int32_t(q[2])});
        mesh.faces.push_back({std::int32_t(q[2]), std::int32_t(q[3]), std::int32_t(q[0])});
    }
    return mesh;
}

IndexedMesh levelSetToMesh(const openvdb::FloatGrid& grid, double iso, double adaptivity, bool relaxDisoriented)
{
    openvdb::initialize();
    std::vector<openvdb::Vec3s> points;
    std::vector<openvdb::Vec3I> triangles;
    std::vector<openvdb::Vec4I> quads;
    openvdb::tools::volumeToMesh(grid, points, triangles, quads, iso, adaptivity, relaxDisoriented);
    float scale = 1.0f;
    // metaValue throws when the entry is missing or has another type; such a grid is taken to be
    // in model units already.
    try {
        scale = grid.metaValue<float>(kVoxelScaleKey);
    } catch (const openvdb::Exception&) {
        scale = 1.0f;
    }
    // Written as a negation so that NaN is caught as well as zero and negative values.
    if (!(scale > 0.0f))
        scale = 1.0f;
    return meshFromPolygons(points, triangles, quads, scale);
}

// Builds a distance grid of the mesh, rebuilds it around a deeper surface and extracts the inner
// wall from that. No value comes back when a grid could not be made or the job was stopped.
std::optional<HollowInterior> hollowPipeline(const IndexedMesh& mesh, const JobController& controller,
                                             double thickness, double voxelScale, double closingDistance)
{
    const std::string status = "Hollowing";
    if (controller.stopped())
        return std::nullopt;
    controller.statusReport(0, status);
    const HollowBands bands = hollowBandsFor(thickness, voxelScale, closingDistance);
    // Captures the controller by reference, which holds because the function is used only within
    // this call.
    const std::function<bool()> stop = [&controller] { return controller.stopped(); };
    openvdb::FloatGrid::Ptr grid = meshToLevelSet(mesh, openvdb::math::Transform(), voxelScale,
                                                  bands.firstExteriorBand, bands.bandWidth, 0, stop);
    if (!grid || controller.stopped())
        return std::nullopt;
    controller.statusReport(30, status);
    // Distances are negative inside, so the cut at minus the offset makes the surface lying that
    // deep the new zero. With a thickness of 10 and a closing of 2.5 voxels, it lies 12.5 voxels
    // inside the part.
    grid = rebuildLevelSet(*grid, float(-bands.offset), bands.rebuildExteriorBand, bands.rebuildInteriorBand, stop);
    if (!grid || controller.stopped())
        return std::nullopt;
    controller.statusReport(70, status);
    HollowInterior interior;
    // The positive iso value moves back outward by the closing distance: from 12.5 voxels deep to
    // 10, which is the wall thickness. Hollows too narrow to reach the deeper surface have
    // vanished by then and do not return.
    interior.mesh = levelSetToMesh(*grid, bands.closing, 0.0, true);
    interior.grid = grid;
    if (controller.stopped())
        return std::nullopt;
    controller.statusReport(100, status);
    // The stored distances and band widths are in voxels, not model units; voxelScale converts
    // between them.
    interior.closingDistance = bands.closing;
    interior.thickness = bands.thickness;
    interior.voxelScale = voxelScale;
    interior.innerBandWidth = bands.bandWidth;
    interior.outerBandWidth = bands.bandWidth;
    return interior;
}

std::optional<HollowInterior> generateInterior(const IndexedMesh& mesh, const HollowParams& params,
                                               const JobController& controller)
{
    const double s = voxelScaleFor(params.quality);
    std::optional<HollowInterior> interior = hollowPipeline(mesh, controller, params.thickness, s,
                                                            params.closingDistance);
    // An empty mesh comes back inside a filled optional, so callers must test both, as hollowMesh
    // does.
    if (!interior || interior->mesh.empty())
        return interior;
    // The simplification and vertex clean-up run on reversed faces; the second reversal below
    // restores the winding the extraction produced.
    reverseFaces(interior->mesh);
    simplifyMeshLossless(interior->mesh);
    compactVertices(interior->mesh, false);
    mergeIdenticalVertices(interior->mesh, false);
    reverseFaces(interior->mesh);
    // Only the mesh was simplified; the grid returned with it still holds the distances it was
    // extracted from.
    return interior;
}

}  // namespace hollowing
