#pragma once

#include "io/OrvoSceneObject.h"

#include <QMetaType>
#include <QString>

namespace OrvoDB {

// What the project writer is asked to write: the target file and the
// placed instances in the scene's order.
struct OrvoSceneWriteInfo
{
    QString path;
    OrvoSceneObjectList instances;
};

}  // namespace OrvoDB

Q_DECLARE_METATYPE(OrvoDB::OrvoSceneWriteInfo)
