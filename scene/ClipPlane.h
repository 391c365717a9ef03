#pragma once

#include "scene/OrvoStateAttribute.h"

#include <QVector4D>

// A fixed-function user clip plane; the plane number is the member, so one
// state set can hold several.
class ClipPlane : public OrvoStateAttribute
{
public:
    explicit ClipPlane(int planeNumber = 0, const QVector4D& equation = QVector4D());

    spOrvoStateAttribute cloneType() const override;
    int getType() const override { return CLIPPLANE; }
    unsigned getMember() const override { return static_cast<unsigned>(m_planeNumber); }
    void apply(OrvoRenderSceneVistor& state) override;

    void setEquation(const QVector4D& equation) { m_equation = equation; }
    const QVector4D& getEquation() const { return m_equation; }
    int getPlaneNumber() const { return m_planeNumber; }

private:
    QVector4D m_equation;
    int m_planeNumber;
};
