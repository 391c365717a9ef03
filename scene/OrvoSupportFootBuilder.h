#pragma once

#include "scene/OrvoSupportBuilder.h"

// Hands out the shared foot mesh of a shape.
class OrvoSupportFootBuilder final : public OrvoSupportBuilder
{
public:
    enum Shape {
        OctagonColumn = 0,  // a foot standing on a built base
        CrossFoot = 1,
        OctagonFoot = 2,    // also every other code
    };

    void setSupportData(QSharedPointer<OrvoSupportData>) override {}
    QSharedPointer<OrvoSupportData> build(int shape) override;
};
