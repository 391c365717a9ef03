#include "scene/OrvoSupportFoot.h"

#include "scene/OrvoNodeVistor.h"

OrvoSupportFoot::OrvoSupportFoot() = default;
OrvoSupportFoot::OrvoSupportFoot(const OrvoSupportFoot& other) = default;
OrvoSupportFoot::~OrvoSupportFoot() = default;

void OrvoSupportFoot::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}
