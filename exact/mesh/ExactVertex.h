#pragma once

namespace exact {

// A vertex of the flat mesh.
struct ExactVertex
{
    double x, y, z;
};

}  // namespace exact
