#pragma once

#include "scene/OrvoSupportBuilder.h"

// Hands out the shared touch-point ball (radius about 1.05); the shape is ignored.
class OrvoSupportTouchPointBuilder final : public OrvoSupportBuilder
{
public:
    void setSupportData(QSharedPointer<OrvoSupportData>) override {}
    QSharedPointer<OrvoSupportData> build(int shape) override;
};
