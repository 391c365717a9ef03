/*
 * Builds the foot mesh for the chosen shape when traversal reaches a mesh node, whose own data is
 * ignored.
 */
#include "supports/OrvoFootDataChangedVistor.h"

#include "scene/OrvoSupportFootBuilder.h"

OrvoFootDataChangedVistor::OrvoFootDataChangedVistor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
}

void OrvoFootDataChangedVistor::apply(OrvoSupportData&)
{
    OrvoSupportFootBuilder builder;
    m_result = builder.build(m_shape);
}
