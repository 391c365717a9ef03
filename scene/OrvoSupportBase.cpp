#include "scene/OrvoSupportBase.h"

#include "scene/OrvoNodeVistor.h"

OrvoSupportBase::OrvoSupportBase() = default;
OrvoSupportBase::OrvoSupportBase(const OrvoSupportBase& other) = default;
OrvoSupportBase::~OrvoSupportBase() = default;

void OrvoSupportBase::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}
