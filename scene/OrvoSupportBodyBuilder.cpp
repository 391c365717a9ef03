/*
 * Hands out one of two column meshes, each loaded on first request and then kept, even when
 * loading left it empty.
 */
#include "scene/OrvoSupportBodyBuilder.h"

QSharedPointer<OrvoSupportData> OrvoSupportBodyBuilder::build(int shape)
{
    if (shape == CrossColumn) {
        static const QSharedPointer<OrvoSupportData> cross = loadSharedMesh(":/Resources/SUPPORT_Body.STL");
        return cross;
    }
    static const QSharedPointer<OrvoSupportData> octagon = loadSharedMesh(":/Resources/SUPPORT_Body_Octagon.STL");
    return octagon;
}
