#include "scene/OrvoSupportHead.h"

#include "scene/OrvoNodeVistor.h"

OrvoSupportHead::OrvoSupportHead() = default;
OrvoSupportHead::OrvoSupportHead(const OrvoSupportHead& other) = default;
OrvoSupportHead::~OrvoSupportHead() = default;

void OrvoSupportHead::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}
