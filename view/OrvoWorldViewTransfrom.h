#pragma once

#include "scene/OrvoTransform.h"

#include <QMatrix4x4>
#include <QQuaternion>
#include <QVector3D>

// The camera of the tray view as a transform over the scene: a rotation about
// a pivot, earlier rotations baked into a matrix, and a screen-space shift.
class OrvoWorldViewTransfrom : public OrvoTransform
{
public:
    // Turned 205° about Z, then 295° about X.
    static QQuaternion homeRotation();

    OrvoWorldViewTransfrom();
    ~OrvoWorldViewTransfrom() override;

    // M x T(position) x rotationAboutCentre() x bakedMatrix.
    void computeLocalToWorldMatrix(QMatrix4x4& matrix) const override;
    // M x inverse of the local matrix.
    void computeWorldToLocalMatrix(QMatrix4x4& matrix) const override;

    // T(centre) x R(rotation) x T(-centre).
    QMatrix4x4 rotationAboutCentre() const;
    // Folds the current rotation into the baked matrix and pivots later
    // rotations about the scene point; the picture does not change.
    void setRotationCentre(const QVector3D& point);
    // Shifts the picture in screen units.
    void pan(const QVector3D& delta);
    // About the screen's horizontal axis; halved up to ten times while it
    // would turn the scene's up axis away from the top of the screen.
    void tilt(float degrees);
    // About the scene's own vertical axis as the camera sees it.
    void turn(float degrees);
    // Takes the rotation as the whole camera turn: no baked part, no pivot.
    void setRotation(const QQuaternion& rotation);
    void setPosition(const QVector3D& position);
    // Home rotation, no pan, no pivot.
    void resetView();

    const QVector3D& getRotationCentre() const { return m_rotationCentre; }
    const QMatrix4x4& getBakedMatrix() const { return m_bakedMatrix; }
    const QVector3D& getPosition() const { return m_position; }
    const QQuaternion& getRotation() const { return m_rotation; }

private:
    QMatrix4x4 localMatrix() const;

    QVector3D m_rotationCentre;
    QMatrix4x4 m_bakedMatrix;
    QVector3D m_position;
    QQuaternion m_rotation;
};

using spOrvoWorldViewTransfrom = QSharedPointer<OrvoWorldViewTransfrom>;
