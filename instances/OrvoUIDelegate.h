#pragma once

#include "scene/OrvoBoundingBox.h"

#include <QVector3D>

// Values of the selection shown by the side panels.
struct OrvoSelectionInfo
{
    QVector3D position;  // centre x, centre y and lowest z of the selection
    OrvoBoundingBox bound;  // the selection with its supports
    float scalePercent = 1.0f;
    int unitKind = 2;  // 0 all inch, 1 all millimeter, 2 otherwise
};

struct OrvoSelectionSize
{
    float width = 0.0f;
    float depth = 0.0f;
    float height = 0.0f;
    float scalePercent = 1.0f;
};

struct OrvoSupportSizes
{
    float touchRadius = 0.0f;
    float headLength = 0.0f;
    float bodyRadius = 0.0f;
    float headRatio = 0.0f;
};

// How the instance manager enables, disables and fills the side panels.
class OrvoUIDelegate
{
public:
    virtual ~OrvoUIDelegate() = default;
    virtual void enablePanel() {}
    virtual void disablePanel() {}
    virtual void onSelectionChanged(const OrvoSelectionInfo& /*info*/) {}
    virtual void onSelectionCleared() {}
    virtual void onPositionChanged(const QVector3D& /*position*/) {}
    virtual void onRotationChanged() {}
    virtual void onSizeChanged(const OrvoSelectionSize& /*size*/) {}
    virtual void onSupportGenerationCancelled() {}
    virtual void onSupportGenerationFinished() {}
    virtual void onSupportSizesChanged(const OrvoSupportSizes& /*sizes*/) {}
};
