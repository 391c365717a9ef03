#pragma once

#include "scene/OrvoSupportInstance.h"

#include <QList>
#include <QSharedPointer>
#include <QVector3D>

// Creates support part nodes. The caller sets each part's model, index and
// record. No virtual destructor: factories are never deleted through this type.
class OrvoSupportFactory
{
public:
    virtual spOrvoSupportInstance createTouchPoint(const QVector3D& position, float radius) = 0;
    virtual spOrvoSupportInstance createJoint(const QVector3D& position, float radius) = 0;
    virtual spOrvoSupportInstance createHead(const QVector3D& startPoint, const QVector3D& endPoint,
                                             float startRadius, float endRadius) = 0;
    virtual spOrvoSupportInstance createBody(int shape, const QVector3D& startPoint, const QVector3D& endPoint,
                                             float radius) = 0;
    virtual spOrvoSupportInstance createFoot(int shape, const QVector3D& startPoint, const QVector3D& endPoint,
                                             float radius) = 0;
    virtual spOrvoSupportInstance createBase(const QList<QVector3D>& points, const QVector3D& centre,
                                             int baseType, float height, float radius) = 0;
    // A brace is a column between two bodies; the end radius is not used.
    virtual spOrvoSupportInstance createBrace(int shape, const QVector3D& startPoint, const QVector3D& endPoint,
                                              float radius, float endRadius) = 0;

protected:
    ~OrvoSupportFactory() = default;
};
