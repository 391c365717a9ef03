/*
 * Hands the caller's matrix to the accepting transform, which updates it in place; every direction
 * other than LocalToWorld counts as world to local.
 */
#include "scene/TransfromVisitor.h"

#include "scene/OrvoTransform.h"

TransfromVisitor::TransfromVisitor(QMatrix4x4* target, int direction)
    : OrvoNodeVistor(TRAVERSE_NONE), m_target(target), m_direction(direction)
{
}

TransfromVisitor::~TransfromVisitor() = default;

void TransfromVisitor::apply(OrvoTransform& node)
{
    if (!m_target)
        return;
    if (m_direction == LocalToWorld)
        node.computeLocalToWorldMatrix(*m_target);
    else
        node.computeWorldToLocalMatrix(*m_target);
}
