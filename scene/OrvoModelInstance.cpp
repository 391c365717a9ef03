/*
 * Places a model in its parent's space: accept admits it by mask and keeps it on the visitor's
 * path during the visit, and a mirror change marks the cached bounds stale.
 */
#include "scene/OrvoModelInstance.h"

#include "scene/OrvoNodeVistor.h"

OrvoModelInstance::OrvoModelInstance() = default;

OrvoModelInstance::OrvoModelInstance(const OrvoModelInstance& other)
    : OrvoPositionAttitudeTransfrom(other)
    , unitScale(other.unitScale)
    , unit(other.unit)
    , mirrorFlags(other.mirrorFlags)
    , defective(other.defective)
    , closedAtLoad(other.closedAtLoad)
    , repaired(other.repaired)
    , m_booleanResult(other.m_booleanResult)
{
}

OrvoModelInstance::~OrvoModelInstance() = default;

void OrvoModelInstance::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}

void OrvoModelInstance::computeLocalToWorldMatrix(QMatrix4x4& matrix) const
{
    // Each step multiplies on the right, so the last one reaches a vertex first. Mirroring after
    // rotation flips along the parent's axes, not the model's own.
    matrix.translate(getPosition());
    if (mirrorFlags & (MirrorX | MirrorY | MirrorZ)) {
        QMatrix4x4 mirror;
        if (mirrorFlags & MirrorX)
            mirror.setColumn(0, QVector4D(-1.0f, 0.0f, 0.0f, 0.0f));
        if (mirrorFlags & MirrorY)
            mirror.setColumn(1, QVector4D(0.0f, -1.0f, 0.0f, 0.0f));
        if (mirrorFlags & MirrorZ)
            mirror.setColumn(2, QVector4D(0.0f, 0.0f, -1.0f, 0.0f));
        matrix *= mirror;
    }
    matrix.rotate(getAttitude());
    matrix.scale(getScale());
}

void OrvoModelInstance::setMirrorFlags(int flags)
{
    mirrorFlags = flags;
    dirtyBound();
}

bool OrvoModelInstance::reversesWinding(int flags)
{
    // Two flips cancel out: X with Z (flags 5) counts 2 and gives false, all three (flags 7) count
    // 3 and give true.
    const int axes = ((flags & MirrorX) ? 1 : 0) + ((flags & MirrorY) ? 1 : 0) + ((flags & MirrorZ) ? 1 : 0);
    return axes % 2 == 1;
}
