/*
 * Loads the ball mesh on the first call and returns that same object ever after.
 */
#include "scene/OrvoSupportJointBuilder.h"

QSharedPointer<OrvoSupportData> OrvoSupportJointBuilder::build(int)
{
    static const QSharedPointer<OrvoSupportData> joint = loadSharedMesh(":/Resources/SUPPORT_Joint.stl");
    return joint;
}
