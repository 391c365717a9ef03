#pragma once

#include <QString>
#include <QVector3D>

// What the tray view takes from the current printer: tray size, grid and
// margins, the camera's home distance and the distance beyond which the tray
// labels hide. A pure function of the model name, its screen-size class, the
// tray variant and the configured build area.
struct OrvoTraySettings
{
    QVector3D size;
    float gridSpacing = 10.0f;
    float marginX = 0.0f;
    float marginY = 0.0f;
    float homeDistance = 0.0f;
    float labelLimit = 0.0f;

    // Only variant 1 (the small build platform) changes anything.
    static constexpr int MiniTrayVariant = 1;

    static OrvoTraySettings forPrinter(const QString& model, const QString& screenSize, int variant,
                                       const QVector3D& buildArea);
};
