#include "scene/OrvoSupportFootBuilder.h"

// Each shape code has a mesh object of its own, even where two share a file.
QSharedPointer<OrvoSupportData> OrvoSupportFootBuilder::build(int shape)
{
    switch (shape) {
    case OctagonColumn: {
        static const QSharedPointer<OrvoSupportData> column = loadSharedMesh(":/Resources/SUPPORT_Body_Octagon.STL");
        return column;
    }
    case CrossFoot: {
        static const QSharedPointer<OrvoSupportData> cross = loadSharedMesh(":/Resources/SUPPORT_Foot.STL", "Foot");
        return cross;
    }
    case OctagonFoot: {
        static const QSharedPointer<OrvoSupportData> octagon = loadSharedMesh(":/Resources/SUPPORT_Foot_Octagon.STL");
        return octagon;
    }
    default: {
        static const QSharedPointer<OrvoSupportData> other = loadSharedMesh(":/Resources/SUPPORT_Foot_Octagon.STL");
        return other;
    }
    }
}
