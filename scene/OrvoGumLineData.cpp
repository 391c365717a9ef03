#include "scene/OrvoGumLineData.h"

#include "scene/OrvoNodeVistor.h"

OrvoGumLineData::OrvoGumLineData() = default;
OrvoGumLineData::OrvoGumLineData(const OrvoGumLineData& other) = default;
OrvoGumLineData::~OrvoGumLineData() = default;

void OrvoGumLineData::accept(OrvoNodeVistor& nv)
{
    nv.apply(*this);
}
