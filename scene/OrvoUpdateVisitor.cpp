#include "scene/OrvoUpdateVisitor.h"

#include "scene/OrvoNodeCallBack.h"

OrvoUpdateVisitor::OrvoUpdateVisitor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
}

OrvoUpdateVisitor* OrvoUpdateVisitor::asUpdateVisitor()
{
    return this;
}

void OrvoUpdateVisitor::apply(OrvoNode& node)
{
    // Hold the callback: it may replace itself on the node while it runs.
    const QSharedPointer<OrvoNodeCallBack> callback = node.getUpdateCallback();
    if (callback)
        callback->run(&node, this);
    else
        traverse(node);
}
