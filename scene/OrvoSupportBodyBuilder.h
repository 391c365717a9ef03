#pragma once

#include "scene/OrvoSupportBuilder.h"

// Hands out the shared column mesh of a shape.
class OrvoSupportBodyBuilder final : public OrvoSupportBuilder
{
public:
    enum Shape {
        CrossColumn = 1,
        OctagonColumn = 2,
    };

    void setSupportData(QSharedPointer<OrvoSupportData>) override {}
    // Codes other than 1 and 2 (a project may store any) get the octagonal
    // column, so that such a column is still drawn and sliced.
    QSharedPointer<OrvoSupportData> build(int shape) override;
};
