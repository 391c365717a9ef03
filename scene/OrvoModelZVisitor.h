#pragma once

#include "scene/OrvoBoundingBox.h"
#include "scene/OrvoNodeVistor.h"

// Lowers the vertices of every mesh met by the minimum z of the given box, so
// models loaded together keep their relative heights and the lowest rests on
// z = 0. The caller fills the box; an empty (or otherwise invalid) box moves
// nothing. Off the GUI thread only on meshes not yet drawn (a drawn one is
// left as it is).
class OrvoModelZVisitor : public OrvoNodeVistor
{
public:
    OrvoModelZVisitor();

    using OrvoNodeVistor::apply;
    void apply(OrvoModelData& node) override;
    void apply(OrvoModelInstance& node) override;

    OrvoBoundingBox box;
};
