#pragma once

#include "instances/OrvoFootprint.h"

#include <QList>
#include <QVector2D>
#include <QVector3D>

// Finds a free spot on the tray for one new model, from plain footprints: the
// model's with its position at the tray centre, the obstacles' and the build
// area. A spot is free when the model keeps the gap to every obstacle.
// Geometry only; the caller moves the model.
class OrvoInstancePlacer
{
public:
    // Gap between a placed model and its neighbour, in millimetres.
    static constexpr float kGap = 4.0f;

    struct Spot
    {
        // Offset (x, y) to put the model's position at; (0, 0) keeps it centred.
        QVector2D offset;
        // False when the tray had no free spot: the model then stands beside
        // the area the obstacles use, off the tray or at its edge.
        bool onTray = true;
    };

    static Spot place(const OrvoFootprint& model, const QList<OrvoFootprint>& obstacles, const QVector3D& buildArea);

    // The two keep the gap; touching or closer does not.
    static bool keepsGap(const OrvoFootprint& a, const OrvoFootprint& b);
};
