#include "scene/OrvoGumLineInstance.h"

#include "scene/OrvoNodeVistor.h"

OrvoGumLineInstance::OrvoGumLineInstance() = default;
OrvoGumLineInstance::OrvoGumLineInstance(const OrvoGumLineInstance& other) = default;
OrvoGumLineInstance::~OrvoGumLineInstance() = default;

void OrvoGumLineInstance::accept(OrvoNodeVistor& nv)
{
    nv.apply(*this);
}
