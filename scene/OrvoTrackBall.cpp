#include "scene/OrvoTrackBall.h"

#include "scene/OrvoNodeVistor.h"

OrvoTrackBall::OrvoTrackBall() = default;
OrvoTrackBall::~OrvoTrackBall() = default;

void OrvoTrackBall::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}
