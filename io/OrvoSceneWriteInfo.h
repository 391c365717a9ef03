#pragma once

#include <QMetaType>
#include <QString>

namespace OrvoDB {

// What the project writer is asked to write: the target file of the scene.
struct OrvoSceneWriteInfo
{
    QString fileName;
};

}  // namespace OrvoDB

Q_DECLARE_METATYPE(OrvoDB::OrvoSceneWriteInfo)
