/*
 * Runs the callback first, even for a null node or visitor; traversal continues only when both
 * exist.
 */
#include "scene/OrvoNodeCallBack.h"

#include "scene/OrvoNode.h"
#include "scene/OrvoNodeVistor.h"

OrvoNodeCallBack::OrvoNodeCallBack() = default;
OrvoNodeCallBack::~OrvoNodeCallBack() = default;

void OrvoNodeCallBack::run(OrvoNode* node, OrvoNodeVistor* nv)
{
    (*this)(node, nv);
    if (!node || !nv)
        return;
    nv->traverse(*node);
}
