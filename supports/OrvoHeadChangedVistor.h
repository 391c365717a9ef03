#pragma once

#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoSupportData.h"

#include <QSharedPointer>
#include <QVector3D>

class OrvoSupportHead;

// Applied to a head, stores the new points and radii in it and builds a fresh
// head mesh as the result; the support editor then installs it with the
// head's setSupportDataAndUpdate, which also moves the head.
class OrvoHeadChangedVistor : public OrvoNodeVistor
{
public:
    OrvoHeadChangedVistor(const QVector3D& startPoint, const QVector3D& endPoint, float startRadius,
                          float endRadius);

    // Null until a mesh node was visited.
    QSharedPointer<OrvoSupportData> result() const { return m_result; }

    using OrvoNodeVistor::apply;
    void apply(OrvoSupportHead& node) override;
    void apply(OrvoSupportData& node) override;

private:
    OrvoSupportHead* m_head = nullptr;  // the head being visited
    QSharedPointer<OrvoSupportData> m_result;
    float m_startRadius;
    float m_endRadius;
    QVector3D m_startPoint;
    QVector3D m_endPoint;
};
