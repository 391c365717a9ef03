#pragma once

#include "scene/OrvoDrawable.h"

// Rotation gizmo shown at the centre of the selection.
class OrvoTrackBall : public OrvoDrawable
{
public:
    OrvoTrackBall();
    ~OrvoTrackBall() override;

    void accept(OrvoNodeVistor& nv) override;
};
