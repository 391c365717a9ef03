/*
 * Loads the touch mesh on first use and then shares it.
 */
#include "scene/OrvoSupportTouchPointBuilder.h"

QSharedPointer<OrvoSupportData> OrvoSupportTouchPointBuilder::build(int)
{
    static const QSharedPointer<OrvoSupportData> touch = loadSharedMesh(":/Resources/SUPPORT_Touch.stl");
    return touch;
}
