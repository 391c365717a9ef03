#pragma once

#include "scene/OrvoGroup.h"

// A group that places its subtree with a local matrix.
class OrvoTransform : public OrvoGroup
{
public:
    OrvoTransform();
    OrvoTransform(const OrvoTransform& other);
    ~OrvoTransform() override;

    void accept(OrvoNodeVistor& nv) override;
    // Children's bound under matrix x local matrix: the parent's coordinates.
    OrvoBoundingBox computeBound(const QMatrix4x4& matrix) const override;

    // Multiplies the local matrix onto the given one from the right.
    virtual void computeLocalToWorldMatrix(QMatrix4x4& matrix) const;
    virtual void computeWorldToLocalMatrix(QMatrix4x4& matrix) const;
};

using spOrvoTransform = QSharedPointer<OrvoTransform>;
