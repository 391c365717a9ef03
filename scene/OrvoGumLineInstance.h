#pragma once

#include "scene/OrvoPositionAttitudeTransfrom.h"

// Transform holding one gum line. It is reached whatever the visitor's mask
// and stays out of the node path.
class OrvoGumLineInstance : public OrvoPositionAttitudeTransfrom
{
public:
    OrvoGumLineInstance();
    OrvoGumLineInstance(const OrvoGumLineInstance& other);
    ~OrvoGumLineInstance() override;

    void accept(OrvoNodeVistor& nv) override;
};
