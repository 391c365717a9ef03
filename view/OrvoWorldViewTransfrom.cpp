/*
 * Builds the camera matrix as position shift times rotation about the centre times baked matrix,
 * so a scene point meets the baked part first and the shift last. tilt() and turn() multiply new
 * turns in front of m_rotation, so they act after the earlier ones. Whatever changes a part of the
 * matrix also calls dirtyBound().
 */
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
    // The order matters: the old rotation goes into the baked matrix first, the new centre is the
    // point mapped through that result, and only then is the rotation cleared. With an identity
    // rotation the two centre shifts cancel, so the picture stays put for any point.
    m_bakedMatrix = rotationAboutCentre() * m_bakedMatrix;
    m_rotationCentre = m_bakedMatrix.map(point);
    m_rotation = QQuaternion();
    dirtyBound();
}

void OrvoWorldViewTransfrom::pan(const QVector3D& delta)
{
    m_position += delta;
    dirtyBound();
}

namespace {

constexpr int kTiltAttempts = 10;

// The upper 3 x 3 of the matrix, without translation.
QMatrix4x4 rotationPart(const QMatrix4x4& m)
{
    QMatrix4x4 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r(row, col) = m(row, col);
    return r;
}

}  // namespace

void OrvoWorldViewTransfrom::tilt(float degrees)
{
    float angle = degrees;
    // In the home view up.y is -sin(295°), about 0.91. There tilt(80) first tries 375°, where up.y
    // is about -0.26, then halves to 40, giving 335° and about 0.42, so 40 is applied. If all ten
    // angles fail, nothing changes.
    for (int attempt = 0; attempt < kTiltAttempts; ++attempt, angle *= 0.5f) {
        const QQuaternion r = QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), angle);
        QMatrix4x4 turned;
        turned.rotate(r);
        const QVector3D up = rotationPart(turned * rotationAboutCentre() * m_bakedMatrix).map(QVector3D(0, 0, 1));
        if (up.y() > 0.0f) {
            m_rotation = r * m_rotation;
            dirtyBound();
            return;
        }
    }
}

void OrvoWorldViewTransfrom::turn(float degrees)
{
    // Turning about the up axis leaves that axis where it is on screen, so the check made in
    // tilt() is not needed.
    const QVector3D axis = rotationPart(rotationAboutCentre() * m_bakedMatrix).map(QVector3D(0, 0, 1));
    m_rotation = QQuaternion::fromAxisAndAngle(axis, degrees) * m_rotation;
    dirtyBound();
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

void OrvoWorldViewTransfrom::resetView()
{
    m_rotation = homeRotation();
    m_bakedMatrix.setToIdentity();
    m_position = QVector3D();
    m_rotationCentre = QVector3D();
    dirtyBound();
}
