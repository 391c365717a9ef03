#include "scene/OrvoTouchSupportInstance.h"

#include "scene/OrvoNodeVistor.h"

OrvoTouchSupportInstance::OrvoTouchSupportInstance() = default;
OrvoTouchSupportInstance::OrvoTouchSupportInstance(const OrvoTouchSupportInstance& other) = default;
OrvoTouchSupportInstance::~OrvoTouchSupportInstance() = default;

void OrvoTouchSupportInstance::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}
