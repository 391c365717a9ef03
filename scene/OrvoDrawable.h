#pragma once

#include "scene/OrvoNode.h"
#include "scene/OrvoRenderInfo.h"

// A leaf that draws itself when the render traversal reaches it.
class OrvoDrawable : public OrvoNode
{
public:
    OrvoDrawable();
    OrvoDrawable(const OrvoDrawable& other);
    ~OrvoDrawable() override;

    void accept(OrvoNodeVistor& nv) override;
    void traverse(OrvoNodeVistor& nv) override;

    // Called with the render state applied and a program in effect; the
    // drawable binds its vertex attributes on info.program and issues the draw.
    virtual void draw(const OrvoRenderInfo& info);
};

using spOrvoDrawable = QSharedPointer<OrvoDrawable>;
