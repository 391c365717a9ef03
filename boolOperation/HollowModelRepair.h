#pragma once

#include <functional>

class OrvoModelData;

namespace hollowing {

// The geometry-kernel repair the hollowing runs on the model data it built:
// the triangles are cleaned as a polygon soup, turned into a surface mesh,
// every hole is triangulated, and the vertex, index and picked lists are
// written back (the loader derives the rest). True when the mesh is closed.
// `stop` is asked between the steps; once it says so the data is left as it
// was and the answer is false.
bool repairHollowedModelData(OrvoModelData& data, const std::function<bool()>& stop = {});

}  // namespace hollowing
