#pragma once

#include "instances/ArrangeGeometry.h"
#include "instances/ArrangeSnapshot.h"
#include "instances/OrvoArranger.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QSizeF>

class OrvoModelInstance;

// Packs the footprints of models onto a bed centred on the origin and turns
// the placements into poses. Plain geometry over snapshots: any thread.
class OrvoBedArrangement
{
public:
    using ResultMap = QMap<OrvoModelInstance*, InstancePose>;

    // A model that fits no bed is set this far beyond the bed's +Y edge (mm).
    static constexpr double kBesideBedGap = 1.0;
    // Every further bin lies this many bed widths to +X of the one before.
    static constexpr double kBinStep = 1.2;

    // The bed of width x depth mm as a µm box centred on the origin.
    static ArrangeBox binOf(const QSizeF& bed);
    // The convex hull of the model's vertices seen from above, under its
    // transform without the position; counter-clockwise, closed (the last
    // corner repeats the first), collinear corners dropped. Empty for fewer
    // than three corners. Vertices that are not finite are left out.
    static QList<QPointF> instanceFootprint(const ArrangeSnapshot& entry);
    // The footprint in µm, floored; empty when it cannot be packed: no area,
    // or beyond the 32-bit µm range.
    static ArrangeContour contourOf(const QList<QPointF>& footprint);
    // Whether the outline fits the bed less the spacing (mm).
    static bool fitsBed(const ArrangeContour& contour, const QSizeF& bed, double spacing);

    // Poses for the models: the packed ones at their places, those that fit
    // no bed beside it, those without a footprint not at all. False, with the
    // result emptied, when the stop function ended the packing or the bed is
    // empty: then nothing is to be applied.
    static bool arrangeInstancesOnBed(const ArrangeSnapshotList& entries, const QSizeF& bed, ResultMap& result,
                                      double spacing, OrvoArranger::ProgressFunction progress,
                                      OrvoArranger::StopFunction stop);
    // One bin's placements, offsetX µm along X.
    static void storeArrangeResults(const OrvoArranger::Bin& bin, qint64 offsetX, const ArrangeSnapshotList& fitting,
                                    ResultMap& result);
    // The pose that sets the model down just beyond the bed's +Y edge.
    static InstancePose besideBed(const ArrangeSnapshot& entry, const QSizeF& bed);
};
