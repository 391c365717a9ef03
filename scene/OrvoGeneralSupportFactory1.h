/*
 * Implements the support factory interface with one concrete node class per kind of part, except
 * that braces share the class of bodies. Callers receive every part as the common instance
 * pointer, so they need not know the concrete classes. The class adds no fields of its own.
 */
#pragma once

#include "scene/OrvoSupportFactory.h"

// The factory in use: one part node of each kind per call.
class OrvoGeneralSupportFactory1 final : public OrvoSupportFactory
{
public:
    // Equal arguments still give separate nodes; nothing is looked up or shared.
    spOrvoSupportInstance createTouchPoint(const QVector3D& position, float radius) override;
    spOrvoSupportInstance createJoint(const QVector3D& position, float radius) override;
    spOrvoSupportInstance createHead(const QVector3D& startPoint, const QVector3D& endPoint, float startRadius,
                                     float endRadius) override;
    spOrvoSupportInstance createBody(int shape, const QVector3D& startPoint, const QVector3D& endPoint,
                                     float radius) override;
    spOrvoSupportInstance createFoot(int shape, const QVector3D& startPoint, const QVector3D& endPoint,
                                     float radius) override;
    spOrvoSupportInstance createBase(const QList<QVector3D>& points, const QVector3D& centre, int baseType,
                                     float height, float radius) override;
    // endRadius is there to match the interface and has no effect here.
    spOrvoSupportInstance createBrace(int shape, const QVector3D& startPoint, const QVector3D& endPoint, float radius,
                                      float endRadius) override;
};
