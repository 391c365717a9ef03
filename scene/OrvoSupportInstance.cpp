#include "scene/OrvoSupportInstance.h"

#include "scene/OrvoNodeVistor.h"

OrvoSupportInstance::OrvoSupportInstance() = default;
OrvoSupportInstance::OrvoSupportInstance(const OrvoSupportInstance& other) = default;
OrvoSupportInstance::~OrvoSupportInstance() = default;

void OrvoSupportInstance::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}
