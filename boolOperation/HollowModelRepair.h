#pragma once

class OrvoModelData;

namespace hollowing {

// The model repair (repairMeshInto) the hollowing runs on the model data it
// built: every hole filled, coordinates kept, and the vertex, index and
// picked lists written back (the loader derives the rest). True when the
// mesh is closed; unusable input is left as it was and gives false.
bool repairHollowedModelData(OrvoModelData& data);

}  // namespace hollowing
