#pragma once

#include "scene/OrvoDrawable.h"

// Drawable of one gum-line curve. It is reached whatever the visitor's mask
// and stays out of the node path.
class OrvoGumLineData : public OrvoDrawable
{
public:
    OrvoGumLineData();
    OrvoGumLineData(const OrvoGumLineData& other);
    ~OrvoGumLineData() override;

    void accept(OrvoNodeVistor& nv) override;
};
