#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

// A slice file of grey layers of the reference screen (3840 x 2400 px at
// 50 um, 0.05 mm layers) written by our export and read back by the slice-file
// reader. Every layer is white in the middle square; layers 399, 400 and 401
// (19.95, 20.00 and 20.05 mm) are also white in a corner of their own.
namespace slicestack {

constexpr int kFrameWidth = 3840;
constexpr int kFrameHeight = 2400;
constexpr float kThickness = 0.05f;

extern const QRect kEvery;
extern const QRect kBelow20;  // layer 399
extern const QRect kAt20;     // layer 400
extern const QRect kAbove20;  // layer 401

struct StackFile
{
    QString path;
    QList<QImage> previews;
    QList<int> numbers;  // layer number of each preview, in order
    bool ok = false;
    qint64 bytes = 0;
};

StackFile writeAndRead(const QString& path, int layers);
// The full-size image of a layer as the export drew it.
QImage layerImage(int layer);

}  // namespace slicestack
