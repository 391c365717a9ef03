#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QList>
#include <QVector3D>

// What arrow-key turns of the selected heads changed: each head's far end
// and direction before and after, and the braces the turns cut off the
// joints below them, so that undo can give all of it back.
class SupportNudgeRecord
{
public:
    struct Head
    {
        spOrvoSupportPoint record;
        QVector3D endBefore;
        QVector3D directionBefore;
        QVector3D endAfter;
        QVector3D directionAfter;
    };
    struct CutBrace
    {
        spOrvoSupportPoint brace;
        spOrvoSupportInstance part;
        OrvoModelInstance* model = nullptr;
        // The records the brace joined, in its own order.
        QList<spOrvoSupportPoint> joined;
    };

    QList<Head> heads;
    QList<CutBrace> braces;
};
