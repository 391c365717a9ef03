#pragma once

#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoSupportData.h"

#include <QSharedPointer>

// Applied to a foot, picks the shared foot mesh of the visitor's shape; the
// support editor then installs it with the foot's setSupportDataAndUpdate.
class OrvoFootDataChangedVistor : public OrvoNodeVistor
{
public:
    OrvoFootDataChangedVistor();

    void setShape(int shape) { m_shape = shape; }
    // Null until a mesh node was visited.
    QSharedPointer<OrvoSupportData> result() const { return m_result; }

    using OrvoNodeVistor::apply;
    void apply(OrvoSupportData& node) override;

private:
    QSharedPointer<OrvoSupportData> m_result;
    int m_shape = 0;
};
