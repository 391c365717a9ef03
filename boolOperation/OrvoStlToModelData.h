// An admesh facet set appended to model data, for the hollowing engine.
#pragma once

#include <admesh/stl.h>

#include <QMatrix4x4>

class OrvoModelData;

// The target receives copies of the source's vertex, index and picked lists
// (the picked list padded to one entry per index), then every facet mapped
// through the matrix as three new vertices (no welding). The facets come in
// the corner order 0, 2, 1, which reverses their winding, or as they stand
// with `keepWinding` (for a matrix that mirrors an odd number of axes, which
// reverses it once more). Always true.
bool stlToModelData(const stl_file& stl, const OrvoModelData& source, OrvoModelData& target, QMatrix4x4 matrix,
                    bool keepWinding = false);
