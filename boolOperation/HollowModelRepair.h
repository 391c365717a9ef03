#pragma once

class OrvoModelData;

namespace hollowing {

// The geometry-kernel repair the hollowing runs on the model data it built:
// the triangles are cleaned as a polygon soup, turned into a surface mesh,
// every hole is triangulated, and the vertex, index and picked lists are
// written back (the loader derives the rest). True when the mesh is closed.
bool repairHollowedModelData(OrvoModelData& data);

}  // namespace hollowing
