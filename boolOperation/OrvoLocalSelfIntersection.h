// Whether a mesh crosses itself within a region: the check a boolean's
// result gets where its tool cut it, without building the whole mesh.
#pragma once

#include "scene/OrvoBoundingBox.h"

class OrvoModelData;

// True when two triangles of the data whose boxes meet the region (grown by
// margin) cross each other, in the single precision the data holds.
bool orvoSelfIntersectsNear(const OrvoModelData& data, const OrvoBoundingBox& region, float margin);
