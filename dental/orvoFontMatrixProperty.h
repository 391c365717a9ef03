#pragma once

#include <QList>
#include <QMetaType>
#include <QQuaternion>
#include <QVector3D>

// The pose of one laid 3D letter.
struct orvoFontMatrixProperty
{
    QQuaternion rotation;
    QVector3D position;
    QVector3D scale{1.0f, 1.0f, 1.0f};
};

Q_DECLARE_METATYPE(orvoFontMatrixProperty)
