#pragma once

#include "supports/OrvoFacePoint.h"

#include <functional>

namespace detail {

// The candidate steps of generation. Each comes in the form that reads as
// the rule (quadratic) and in the form generation runs (grids and an order
// statistic), which gives the same lists.

// Groups the hang points around seeds (the middle of those left, then every
// later one closer than 2 x body radius to it), takes each group's lowest
// member and appends it to the candidates unless a listed candidate closer
// than 1.3 x body radius is at least as high in whole millimetres; lower ones
// it replaces. The hang list ends empty.
void clusterHangPoints(OrvoFacePointList& hang, float bodyRadius, OrvoFacePointList& candidates);
void clusterHangPointsPlain(OrvoFacePointList& hang, float bodyRadius, OrvoFacePointList& candidates);

// Removes the face points above `height` that lie closer than `radius` to
// one of the candidates. `poll` is called now and then and may throw.
void thinFacePoints(OrvoFacePointList& facePoints, const OrvoFacePointList& candidates, float radius, float height,
                    const std::function<void()>& poll = {});
void thinFacePointsPlain(OrvoFacePointList& facePoints, const OrvoFacePointList& candidates, float radius,
                         float height, const std::function<void()>& poll = {});

}  // namespace detail
