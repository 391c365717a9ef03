// One element of the edge hierarchy: its box, the point the build splits
// on, and the item it stands for.
#pragma once

#include "exact/accel/BBox3d.h"

namespace exact {

template <class Item>
struct GeomBlob
{
    BBox3d box;
    double point[3];
    Item id;
};

}  // namespace exact
