/*
 * Composes a matrix from position, attitude and scale, and each setter updates or invalidates the
 * bounds that depend on its value.
 */
#include "scene/OrvoPositionAttitudeTransfrom.h"

OrvoPositionAttitudeTransfrom::OrvoPositionAttitudeTransfrom() = default;
OrvoPositionAttitudeTransfrom::OrvoPositionAttitudeTransfrom(const OrvoPositionAttitudeTransfrom& other) = default;
OrvoPositionAttitudeTransfrom::~OrvoPositionAttitudeTransfrom() = default;

void OrvoPositionAttitudeTransfrom::computeLocalToWorldMatrix(QMatrix4x4& matrix) const
{
    // Each call multiplies on the right, so a point is scaled first and moved last: with scale 2,
    // no rotation and position (10, 0, 0), the point (1, 0, 0) lands on (12, 0, 0).
    matrix.translate(m_position);
    matrix.rotate(m_attitude);
    matrix.scale(m_scale);
}

void OrvoPositionAttitudeTransfrom::computeWorldToLocalMatrix(QMatrix4x4& matrix) const
{
    QMatrix4x4 local;
    computeLocalToWorldMatrix(local);
    matrix = local.inverted();
}

void OrvoPositionAttitudeTransfrom::setPosition(const QVector3D& position)
{
    // Needs the old position, so it must come before the assignment.
    shiftCachedBound(position - m_position);
    m_position = position;
    dirtyParentBounds();
}

void OrvoPositionAttitudeTransfrom::setAttitude(const QQuaternion& attitude)
{
    m_attitude = attitude;
    dirtyBound();
}

void OrvoPositionAttitudeTransfrom::setScale(const QVector3D& scale)
{
    m_scale = scale;
    dirtyBound();
}
