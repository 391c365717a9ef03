#include "io/OrvoSceneExporter.h"

#include "io/detail/OrvoIoLog.h"

OrvoSceneExporter::OrvoSceneExporter(QObject* parent) : QObject(parent) {}

OrvoSceneExporter::~OrvoSceneExporter() = default;

void OrvoSceneExporter::onWriteSceneFile(OrvoDB::OrvoSceneWriteInfo info)
{
    m_cancel.store(false);
    qCWarning(lcIo) << "Project files cannot be written yet;" << info.fileName << "was left untouched.";
    Q_EMIT writeFileFailed();
}
