#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QMatrix4x4>

// Multiplies the matrices of the transforms it is accepted by into one
// target, without traversing: let each node of a path accept it, root first,
// to get the path's matrix.
class TransfromVisitor : public OrvoNodeVistor
{
public:
    enum Direction { WorldToLocal = 0, LocalToWorld = 1 };

    TransfromVisitor(QMatrix4x4* target, int direction);
    ~TransfromVisitor() override;

    using OrvoNodeVistor::apply;
    void apply(OrvoTransform& node) override;

private:
    QMatrix4x4* m_target;
    int m_direction;
};
