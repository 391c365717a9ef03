#pragma once

#include <QList>
#include <QSharedPointer>
#include <QVector3D>

// One candidate support location on the model surface and the direction from
// which it is to be supported: a unit face normal for a face point, straight
// down for a lowest point, the sum of the two face normals on a creased edge.
// The fields are read directly (a C++ record cannot name a field and its
// getter alike).
struct OrvoFacePoint
{
    QVector3D position{0.0f, 0.0f, 0.0f};
    QVector3D normal{0.0f, 0.0f, 0.0f};

    void setPosition(const QVector3D& p) { position = p; }
    void setNormal(const QVector3D& n) { normal = n; }
};

using spOrvoFacePoint = QSharedPointer<OrvoFacePoint>;
using OrvoFacePointList = QList<spOrvoFacePoint>;
