#pragma once

#include "scene/OrvoPositionAttitudeTransfrom.h"

#include <QObject>
#include <QVector3D>

// The boolean tool of the process. Its shape transform carries the tool's
// primitive shapes and hangs under the view's camera; it stays hidden until
// a primitive is active.
class OrvoBoolOperationHelper : public QObject
{
    Q_OBJECT

public:
    // Made on first call, thread-safe, destroyed at exit.
    static OrvoBoolOperationHelper* instance();

    OrvoBoolOperationHelper();
    ~OrvoBoolOperationHelper() override;

    const spOrvoPositionAttitudeTransfrom& shapeTransform() const { return m_shapeTransform; }

    // 1 shows the current primitive, 0 hides it; clears the second flag.
    void setShapeState(int state);
    int shapeState() const { return m_shapeState; }
    bool secondFlag() const { return m_secondFlag; }

    QVector3D shapeSize;
    float centreOffset = 0.0f;
    QVector3D referenceAxis{0.0f, 0.0f, 1.0f};
    QVector3D hitPoint;
    QVector3D hitNormal;

Q_SIGNALS:
    void sig_update();

private:
    spOrvoPositionAttitudeTransfrom m_shapeTransform;
    int m_shapeState = 0;
    bool m_secondFlag = false;
};
