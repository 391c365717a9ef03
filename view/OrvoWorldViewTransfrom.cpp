#include "view/OrvoWorldViewTransfrom.h"

QQuaternion OrvoWorldViewTransfrom::homeRotation()
{
    return QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), 295.0f)
           * QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), 205.0f);
}

OrvoWorldViewTransfrom::OrvoWorldViewTransfrom()
    : m_rotation(homeRotation())
{
}

OrvoWorldViewTransfrom::~OrvoWorldViewTransfrom() = default;

QMatrix4x4 OrvoWorldViewTransfrom::rotationAboutCentre() const
{
    QMatrix4x4 m;
    m.translate(m_rotationCentre);
    m.rotate(m_rotation);
    m.translate(-m_rotationCentre);
    return m;
}

QMatrix4x4 OrvoWorldViewTransfrom::localMatrix() const
{
    QMatrix4x4 m;
    m.translate(m_position);
    return m * rotationAboutCentre() * m_bakedMatrix;
}

void OrvoWorldViewTransfrom::computeLocalToWorldMatrix(QMatrix4x4& matrix) const
{
    matrix = matrix * localMatrix();
}

void OrvoWorldViewTransfrom::computeWorldToLocalMatrix(QMatrix4x4& matrix) const
{
    matrix = matrix * localMatrix().inverted();
}

void OrvoWorldViewTransfrom::setRotationCentre(const QVector3D& point)
{
    m_bakedMatrix = rotationAboutCentre() * m_bakedMatrix;
    m_rotationCentre = m_bakedMatrix.map(point);
    m_rotation = QQuaternion();
}

void OrvoWorldViewTransfrom::setRotation(const QQuaternion& rotation)
{
    m_rotation = rotation;
    m_bakedMatrix.setToIdentity();
    m_rotationCentre = QVector3D();
    dirtyBound();
}

void OrvoWorldViewTransfrom::setPosition(const QVector3D& position)
{
    m_position = position;
    dirtyBound();
}
