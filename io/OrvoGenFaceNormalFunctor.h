#pragma once

#include <QVector3D>

#include <cmath>
#include <vector>

// One unit face normal per triangle, in triangle order.
class OrvoGenFaceNormalFunctor {
public:
    void operator()(const QVector3D& p1, const QVector3D& p2, const QVector3D& p3)
    {
        m_normals.push_back(normalizedOrSame(QVector3D::crossProduct(p2 - p1, p3 - p1)));
    }

    const std::vector<QVector3D>& normals() const { return m_normals; }
    std::vector<QVector3D>& normals() { return m_normals; }

    // Unit length, except that (almost) unit and (almost) zero vectors stay
    // as they are, so a degenerate face never divides by zero.
    static QVector3D normalizedOrSame(const QVector3D& v)
    {
        const double lengthSquared = double(v.x()) * v.x() + double(v.y()) * v.y() + double(v.z()) * v.z();
        if (lengthSquared <= 1e-12 || std::abs(lengthSquared - 1.0) <= 1e-12)
            return v;
        const double length = std::sqrt(lengthSquared);
        return QVector3D(float(v.x() / length), float(v.y() / length), float(v.z() / length));
    }

private:
    std::vector<QVector3D> m_normals;
};
