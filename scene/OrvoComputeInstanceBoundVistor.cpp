/*
 * Grows one box by the two extreme corners of each valid instance bound met in the walk; reset
 * empties the box before another walk.
 */
#include "scene/OrvoComputeInstanceBoundVistor.h"

#include "scene/OrvoModelInstance.h"

OrvoComputeInstanceBoundVistor::OrvoComputeInstanceBoundVistor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
}

void OrvoComputeInstanceBoundVistor::reset()
{
    m_box.init();
}

void OrvoComputeInstanceBoundVistor::apply(OrvoModelInstance& node)
{
    const OrvoBoundingBox bound = node.getBound();
    if (!bound.valid())
        return;
    m_box.expandBy(bound.maximum());
    m_box.expandBy(bound.minimum());
}
