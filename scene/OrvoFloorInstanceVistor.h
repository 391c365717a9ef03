#pragma once

#include "scene/OrvoNodeVistor.h"

// Moves an instance vertically so that its lowest point rests on z = 0 of
// its parent; an instance with an empty bound stays where it is. Off the GUI
// thread only on instances not yet in the scene.
class OrvoFloorInstanceVistor : public OrvoNodeVistor
{
public:
    OrvoFloorInstanceVistor();

    using OrvoNodeVistor::apply;
    void apply(OrvoModelInstance& node) override;
};
