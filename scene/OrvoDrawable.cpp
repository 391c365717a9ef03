/*
 * Lets a visitor in only if the node mask passes and holds a path entry while apply runs;
 * traversing and drawing do nothing by default.
 */
#include "scene/OrvoDrawable.h"

#include "scene/OrvoNodeVistor.h"

OrvoDrawable::OrvoDrawable() = default;
OrvoDrawable::OrvoDrawable(const OrvoDrawable& other) = default;
OrvoDrawable::~OrvoDrawable() = default;

void OrvoDrawable::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}

void OrvoDrawable::traverse(OrvoNodeVistor&)
{
}

void OrvoDrawable::draw(const OrvoRenderInfo&)
{
}
