// An admesh facet set appended to model data, for the hollowing engine.
#pragma once

#include <admesh/stl.h>

#include <QMatrix4x4>

class OrvoModelData;

// The target receives copies of the source's vertex, index and picked
// lists, then every facet mapped through the matrix as three new vertices
// (no welding) in the order 0, 2, 1, which reverses the facet's winding.
// Always true.
bool stlToModelData(const stl_file& stl, const OrvoModelData& source, OrvoModelData& target, QMatrix4x4 matrix);
