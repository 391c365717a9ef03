#pragma once

#include <QList>
#include <QMetaType>
#include <QPolygonF>
#include <QString>

// The contours of one layer in millimetres of the tray plane: outer
// boundaries counter-clockwise, holes clockwise (y up). Empty: nothing to expose.
using LayerContours = QList<QPolygonF>;

// Result of one slicing run. A plain value: copies share the layer list.
struct SliceInfo
{
    bool emptyLayerFound = false;
    double emptyLayerZ = 0.0;  // mm, height of the first layer with no area
    QString fileName;
    int printTime = 0;         // seconds
    float volume = 0.0f;       // millilitres
    int layerCount = 0;
    float maxZ = 0.0f;         // mm, slicing height of the run
    QList<LayerContours> layers;

    // Registers the type under the name "SliceInfo" for queued signals.
    static void registerMetaType();
};

Q_DECLARE_METATYPE(SliceInfo)
