#pragma once

#include "supportedit/OrvoSupportManager.h"

#include <QVector3D>

// One drag of a support chain's end, as its undo step needs it: the pressed
// end as it was, where the drag ended, the chain's parts and the braces the
// drag cut. The end point and aim are written back by the redo when the
// refit keeps an end in place.
class EditDragRecord
{
public:
    int pressType = 0;
    QVector3D pressFirstPoint;
    QVector3D pressSecondPoint;
    float pressFirstRadius = 0.0f;
    float pressSecondRadius = 0.0f;
    mutable QVector3D endPoint;
    mutable QVector3D endAim;
    SupportListMap dragSet;
    SupportListMap otherSet;
    OrvoSupportManager::PartBraceMap braces;
    OrvoSupportManager::PartBraceMap braceLinks;
};
