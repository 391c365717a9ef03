#pragma once

#include "scene/OrvoBoundingBox.h"

#include <QMatrix4x4>

class OrvoModelData;
class OrvoProbeScope;

namespace detail {

class OrvoProbeMesh;
struct OrvoProbeImage;

// How one probe looks at the model: a square image of `size` pixels.
struct OrvoProbeView
{
    int size = 0;
    QMatrix4x4 projection;
    QMatrix4x4 view;
    OrvoBoundingBox viewBox;
    bool mirrored = false;
    bool cullBack = false;
};

// Draws the mesh placed by `world` into the scope's framebuffer of the
// view's size and reads it back; returns the probe buffer drawn, or null when
// the probe objects could not be made.
OrvoProbeMesh* drawProbe(OrvoProbeScope& scope, const OrvoModelData& mesh, const QMatrix4x4& world,
                         const OrvoProbeView& view, OrvoProbeImage& image);

}  // namespace detail
