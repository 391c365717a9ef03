#pragma once

#include <QByteArray>
#include <QString>

// One encoded image waiting to be packed into a slice file: "1".."n" for
// layers (1 = bottom), "preview.png" for the scene preview. The PNG bytes are
// either held here or lie in a spool file at `offset` (then `png` is empty).
struct LayerImageEntry
{
    QString name;
    QByteArray png;
    QString spool = QString();
    qint64 offset = 0;
    qint64 size = 0;

    bool isSpooled() const { return !spool.isEmpty(); }
    qint64 byteCount() const { return isSpooled() ? size : png.size(); }
};
