/*
 * Allocates a new node for each call and returns it in a shared pointer, so the caller decides how
 * long it lives. Nothing is remembered between calls, and no node is attached to a parent here.
 * Arguments go on to the constructors unchanged, apart from the brace, which is made through
 * createBody.
 */
#include "scene/OrvoGeneralSupportFactory1.h"

#include "scene/OrvoSupportBase.h"
#include "scene/OrvoSupportBody.h"
#include "scene/OrvoSupportFoot.h"
#include "scene/OrvoSupportHead.h"
#include "scene/OrvoSupportJoint.h"
#include "scene/OrvoTouchSupportInstance.h"

spOrvoSupportInstance OrvoGeneralSupportFactory1::createTouchPoint(const QVector3D& position, float radius)
{
    return spOrvoSupportInstance(new OrvoTouchSupportInstance(position, radius));
}

spOrvoSupportInstance OrvoGeneralSupportFactory1::createJoint(const QVector3D& position, float radius)
{
    return spOrvoSupportInstance(new OrvoSupportJoint(position, radius));
}

// A head takes a radius for each end, where a body or foot takes a single one.
spOrvoSupportInstance OrvoGeneralSupportFactory1::createHead(const QVector3D& startPoint, const QVector3D& endPoint,
                                                             float startRadius, float endRadius)
{
    return spOrvoSupportInstance(new OrvoSupportHead(startPoint, endPoint, startRadius, endRadius));
}

// The shape number is handed on as it is; a new value has to be handled by OrvoSupportBody, and
// braces pass theirs through here too.
spOrvoSupportInstance OrvoGeneralSupportFactory1::createBody(int shape, const QVector3D& startPoint,
                                                             const QVector3D& endPoint, float radius)
{
    return spOrvoSupportInstance(new OrvoSupportBody(shape, startPoint, endPoint, radius));
}

spOrvoSupportInstance OrvoGeneralSupportFactory1::createFoot(int shape, const QVector3D& startPoint,
                                                             const QVector3D& endPoint, float radius)
{
    return spOrvoSupportInstance(new OrvoSupportFoot(shape, startPoint, endPoint, radius));
}

spOrvoSupportInstance OrvoGeneralSupportFactory1::createBase(const QList<QVector3D>& points, const QVector3D& centre,
                                                             int baseType, float height, float radius)
{
    return spOrvoSupportInstance(new OrvoSupportBase(points, centre, baseType, height, radius));
}

// The last radius is ignored: a brace asked for with 0.5 and 0.3 is built as a body of radius 0.5.
// A change to createBody therefore changes braces as well.
spOrvoSupportInstance OrvoGeneralSupportFactory1::createBrace(int shape, const QVector3D& startPoint,
                                                              const QVector3D& endPoint, float radius, float)
{
    return createBody(shape, startPoint, endPoint, radius);
}
