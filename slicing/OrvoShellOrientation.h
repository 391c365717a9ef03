#pragma once

#include "slicing/OrvoSliceCutEntry.h"

#include <atomic>

// Decides how the cut reads the winding of each shell of a mesh, so that a
// mesh wound the wrong way (every facet reversed) slices like the same mesh
// turned right.
//
// A closed shell (every half-edge has its twin) is judged by its signed volume
// in the slicing frame, which already holds any mirroring of the instance:
// negative means inside out. A shell lying inside another closed shell of the
// same mesh follows the outermost shell around it, so a cavity keeps the
// winding opposite to its outer wall and a solid nested in a solid stays
// solid. Shells that are not closed have no volume to judge by and keep the
// entry's mirror rule.
class OrvoShellOrientation
{
public:
    // Sets entry.reversed when every triangle reads the same way, else fills
    // entry.reversedTriangles. False when the cancel flag was seen.
    static bool orient(OrvoSliceCutEntry& entry, const std::atomic<bool>* cancel = nullptr);
};
