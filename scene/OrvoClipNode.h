#pragma once

#include "scene/OrvoGroup.h"
#include "scene/OrvoStateSet.h"

#include <QVector4D>

// Gives its subtree a shader clip plane through the uniform "u_clipPlane".
class OrvoClipNode : public OrvoGroup
{
public:
    OrvoClipNode();
    ~OrvoClipNode() override;

    void traverse(OrvoNodeVistor& nv) override;

    // Plane (a, b, c, d): the shaders drop what gives a x + b y + c z + d < 0.
    // All zero switches clipping off.
    void setClipPlane(const QVector4D& plane) { m_clipPlane = plane; }
    const QVector4D& getClipPlane() const { return m_clipPlane; }

private:
    QVector4D m_clipPlane;
    spOrvoStateSet m_clipStateSet;
};

using spOrvoClipNode = QSharedPointer<OrvoClipNode>;
