#pragma once

#include "scene/OrvoTransform.h"

#include <QQuaternion>
#include <QVector3D>

// Transform made of a position, an attitude and a scale: M x T x R x S.
class OrvoPositionAttitudeTransfrom : public OrvoTransform
{
public:
    OrvoPositionAttitudeTransfrom();
    OrvoPositionAttitudeTransfrom(const OrvoPositionAttitudeTransfrom& other);
    ~OrvoPositionAttitudeTransfrom() override;

    void computeLocalToWorldMatrix(QMatrix4x4& matrix) const override;
    // Ignores the value passed in and writes the inverse local matrix.
    void computeWorldToLocalMatrix(QMatrix4x4& matrix) const override;

    // Shifts the cached bound instead of recomputing it; only ancestors go stale.
    void setPosition(const QVector3D& position);
    QVector3D getPosition() const { return m_position; }
    void setAttitude(const QQuaternion& attitude);
    QQuaternion getAttitude() const { return m_attitude; }
    void setScale(const QVector3D& scale);
    QVector3D getScale() const { return m_scale; }

private:
    QVector3D m_position{0.0f, 0.0f, 0.0f};
    QQuaternion m_attitude;
    QVector3D m_scale{1.0f, 1.0f, 1.0f};
};

using spOrvoPositionAttitudeTransfrom = QSharedPointer<OrvoPositionAttitudeTransfrom>;
