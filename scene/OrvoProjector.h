#pragma once

#include <QMatrix4x4>
#include <QVector3D>

// Turns a pointer position in window coordinates (pixels from the bottom
// left, depth 0 near to 1 far) into a scene point on a surface, through the
// view's window matrix.
class OrvoProjector
{
public:
    OrvoProjector();
    virtual ~OrvoProjector();

    // Stores the window matrix and marks its inverse stale.
    void setMatrix(const QMatrix4x4& windowMatrix);
    const QMatrix4x4& getMatrix() const { return m_windowMatrix; }
    // Inverts the window matrix when stale; invertibility is not checked.
    QMatrix4x4 inverseMatrix();

    virtual bool project(int x, int y, QVector3D& out) = 0;

protected:
    // The ray under the pointer from the near plane to the far plane.
    void unproject(int x, int y, QVector3D& nearPoint, QVector3D& farPoint);
    // Point of the line through near along direction closest to the origin.
    static QVector3D closestToOrigin(const QVector3D& nearPoint, const QVector3D& direction);

    QMatrix4x4 m_windowMatrix;
    QMatrix4x4 m_inverse;
    bool m_inverseStale = false;
};
