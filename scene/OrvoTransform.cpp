/*
 * Passes visitors to a transform node and measures its subtree under its local matrix, which
 * subclasses supply by overriding the two matrix methods.
 */
#include "scene/OrvoTransform.h"

#include "scene/OrvoNodeVistor.h"

OrvoTransform::OrvoTransform() = default;
OrvoTransform::OrvoTransform(const OrvoTransform& other) = default;
OrvoTransform::~OrvoTransform() = default;

void OrvoTransform::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}

OrvoBoundingBox OrvoTransform::computeBound(const QMatrix4x4& matrix) const
{
    // Starts as identity; the base version leaves it so, and the bound then equals a plain
    // group's.
    QMatrix4x4 local;
    computeLocalToWorldMatrix(local);
    return OrvoGroup::computeBound(matrix * local);
}

void OrvoTransform::computeLocalToWorldMatrix(QMatrix4x4&) const
{
}

void OrvoTransform::computeWorldToLocalMatrix(QMatrix4x4&) const
{
}
