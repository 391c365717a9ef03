#pragma once

#include "scene/OrvoSupportInstance.h"

// Support part node of the body kind.
class OrvoSupportBody : public OrvoSupportInstance
{
public:
    OrvoSupportBody();
    OrvoSupportBody(const OrvoSupportBody& other);
    ~OrvoSupportBody() override;

    void accept(OrvoNodeVistor& nv) override;
};
