#include "scene/OrvoFloorInstanceVistor.h"

#include "scene/OrvoModelInstance.h"

OrvoFloorInstanceVistor::OrvoFloorInstanceVistor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
}

void OrvoFloorInstanceVistor::apply(OrvoModelInstance& node)
{
    const OrvoBoundingBox bound = node.getBound();
    // An empty bound's minimum is the largest float: the drop would fling it away.
    if (!bound.valid())
        return;
    QVector3D position = node.getPosition();
    position.setZ(position.z() - bound.zMin());
    node.setPosition(position);
}
