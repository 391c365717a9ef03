#pragma once

#include "scene/OrvoBoundingBox.h"
#include "scene/OrvoNodeVistor.h"

// Box of all instances below a node, from their cached bounds; instances with
// an empty bound are skipped.
class OrvoComputeInstanceBoundVistor : public OrvoNodeVistor
{
public:
    OrvoComputeInstanceBoundVistor();

    void reset() override;
    using OrvoNodeVistor::apply;
    void apply(OrvoModelInstance& node) override;

    OrvoBoundingBox boundingBox() const { return m_box; }

private:
    OrvoBoundingBox m_box;
};
