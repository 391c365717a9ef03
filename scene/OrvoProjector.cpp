/*
 * Turns a pixel into a scene ray through the inverse of the window matrix, which is computed on
 * first use after setMatrix and then kept.
 */
#include "scene/OrvoProjector.h"

OrvoProjector::OrvoProjector() = default;
OrvoProjector::~OrvoProjector() = default;

void OrvoProjector::setMatrix(const QMatrix4x4& windowMatrix)
{
    m_windowMatrix = windowMatrix;
    m_inverseStale = true;
}

QMatrix4x4 OrvoProjector::inverseMatrix()
{
    if (m_inverseStale) {
        m_inverse = m_windowMatrix.inverted();
        m_inverseStale = false;
    }
    return m_inverse;
}

void OrvoProjector::unproject(int x, int y, QVector3D& nearPoint, QVector3D& farPoint)
{
    const QMatrix4x4 inverse = inverseMatrix();
    // The mapping divides by w, so perspective matrices work too.
    nearPoint = inverse.map(QVector3D(float(x), float(y), 0.0f));
    farPoint = inverse.map(QVector3D(float(x), float(y), 1.0f));
}

QVector3D OrvoProjector::closestToOrigin(const QVector3D& nearPoint, const QVector3D& direction)
{
    // The direction may have any length but zero: from (3, 4, 0) along (2, 0, 0), the factor is 6
    // / 4 = 1.5 and the result (0, 4, 0).
    const double along = double(QVector3D::dotProduct(nearPoint, direction))
                         / double(QVector3D::dotProduct(direction, direction));
    return nearPoint - float(along) * direction;
}
