#pragma once

#include "slicing/IOrvoLayerFilter.h"

#include <QRectF>
#include <QTransform>

// Cleans, scales, compensates and clips one layer's contours, and sums the
// net area of what it returns. The worker writes the settings directly.
class OrvoLayerFilter : public IOrvoLayerFilter
{
public:
    LayerContours filter(const LayerContours& contours, bool defective, int layer) override;

    // Erodes an outer contour or widens a hole by the compensation of its
    // layer; an offset may split a contour or remove it.
    QList<QPolygonF> corrosionLayerPolygon(const QPolygonF& polygon, int layer) const;

    // The screen: width x pixel size by height x pixel size, centred on 0.
    QRectF printableArea() const;

    // Half the shoelace sum, accumulated in single precision; positive
    // counter-clockwise.
    static float signedArea(const QPolygonF& polygon);
    // Offsets a polygon on the 0.01-mm grid with miter joins; a hole keeps its
    // clockwise order. Every path returned repeats its first point at its end.
    static QList<QPolygonF> offsetPolygon(const QPolygonF& polygon, double amount, bool hole);
    // True for a clockwise polygon, judged from its extreme points.
    static bool isHole(const QPolygonF& polygon);

    int pixelSize = 0;  // micrometres
    int width = 0;      // pixels
    int height = 0;
    float shrinkIn = 0.0f;
    float shrinkOut = 0.0f;
    float shrinkInBottom = 0.0f;
    float shrinkOutBottom = 0.0f;
    int bottomLayers = 0;
    int transitionLayers = 0;
    QTransform scaleTransform;
    double areaSum = 0.0;
    bool supportPass = false;
    float joinTolerance = 1e-5f;

private:
    LayerContours closeGaps(const LayerContours& contours);
    // Clean-up, scale and, in a model pass, compensation of one polygon.
    void processPolygon(const QPolygonF& polygon, int layer, LayerContours& out) const;
    bool compensates(int layer) const;
    float compensation(bool hole, int layer) const;
    // Cuts the contours to the screen; false when all lie on it.
    bool clipToPrintableArea(LayerContours& contours) const;
    // Signed: holes, being clockwise, subtract.
    static double netArea(const LayerContours& contours);
};
