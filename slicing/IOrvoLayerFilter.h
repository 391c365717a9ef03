#pragma once

#include "slicing/SliceInfo.h"

// Turns the raw contours of one mesh group in one layer into the contours
// that are exposed.
class IOrvoLayerFilter
{
public:
    virtual ~IOrvoLayerFilter() = default;
    // defective: the scene holds a model marked defective, so open chains are
    // joined first. layer counts from 0 at the first layer.
    virtual LayerContours filter(const LayerContours& contours, bool defective, int layer) = 0;
};
