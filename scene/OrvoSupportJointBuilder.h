#pragma once

#include "scene/OrvoSupportBuilder.h"

// Hands out the shared joint ball (radius 1); the shape is ignored.
class OrvoSupportJointBuilder final : public OrvoSupportBuilder
{
public:
    void setSupportData(QSharedPointer<OrvoSupportData>) override {}
    QSharedPointer<OrvoSupportData> build(int shape) override;
};
