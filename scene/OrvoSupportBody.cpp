#include "scene/OrvoSupportBody.h"

#include "scene/OrvoNodeVistor.h"

OrvoSupportBody::OrvoSupportBody() = default;
OrvoSupportBody::OrvoSupportBody(const OrvoSupportBody& other) = default;
OrvoSupportBody::~OrvoSupportBody() = default;

void OrvoSupportBody::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}
