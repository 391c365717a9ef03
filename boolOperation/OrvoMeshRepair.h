// The program's mesh repair by the geometry kernel: the triangles are
// cleaned as a polygon soup, rebuilt as a surface mesh, their holes filled
// (all of them, or those up to a size) and the result written into a model
// data with every list derived from it. Synchronous and free of shared
// state, so the mesh-operations worker, the hollowing and the tests call it
// alike, on copies.
#pragma once

#include <QMatrix4x4>
#include <QVector3D>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

class OrvoModelData;

struct OrvoMeshRepairRequest
{
    // Holes whose box, measured in world coordinates, is wider than the limit
    // along x, y or z stay open.
    bool onlySmallHoles = false;
    double holeLimit = 0.0;
    // Model to world: the hole sizes are the user's millimetres, whatever the
    // instance's scale.
    QMatrix4x4 toWorld;
    // Called with 1 once the soup is a mesh and with 2 once the holes are filled.
    std::function<void(int)> reportPhase;
    // A caller that hands the result to the loader, which centres and derives
    // anyway, keeps the coordinates and skips the derived lists.
    bool centre = true;
    bool deriveLists = true;
    // Asked between the kernel's steps and between holes: once it says so
    // the repair ends with nothing written (a long job's cancel).
    std::function<bool()> stop;
};

struct OrvoMeshRepairOutcome
{
    // False for input the kernel must not see (unusable coordinates or
    // indices, no triangle) or a kernel failure: nothing was written.
    bool usable = false;
    bool closed = false;
    // The box centre of the rebuilt mesh in the source's coordinates: the
    // written mesh is centred on the origin, so its model must move by this
    // (mapped to the world) to stay where it was.
    QVector3D centreShift;
    int holesFound = 0;
    int holesFilled = 0;
    // The request's stop ended it; nothing was written.
    bool stopped = false;
};

// The source is only read; out, a fresh model data, receives the repaired
// mesh (centred on the origin unless the request says otherwise). Triangles
// that already join as one clean surface once equal points merge are built
// into the mesh at once, without the kernel's soup repair and orientation,
// which would leave them as they are.
OrvoMeshRepairOutcome repairMeshInto(const OrvoModelData& source, const OrvoMeshRepairRequest& request,
                                     OrvoModelData& out);

// Normals, pick colours, edge and extra topology and face array of the
// model data's vertex and index lists, each installed on it. True when no
// edge is open.
bool deriveMeshLists(OrvoModelData& data);

// Triangles closing one hole loop given by its corners in order, as
// positions in the loop, by the kernel's search over the Delaunay
// triangulation of the corners (in their fitted plane when they lie near
// one): bounded in time and memory however long the loop, unlike the full
// search the kernel would otherwise fall back to. Empty when that search
// finds no triangulation; the triangles' winding follows the kernel.
std::vector<std::array<int, 3>> triangulateLoopByKernel(const std::vector<QVector3D>& loop);
