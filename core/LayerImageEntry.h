#pragma once

#include <QByteArray>
#include <QString>

// One encoded image waiting to be packed into a slice file: "1".."n" for
// layers (1 = bottom), "preview.png" for the scene preview.
struct LayerImageEntry
{
    QString name;
    QByteArray png;
};
