#include "io/OrvoSTLExport.h"

#include "io/detail/OrvoIoLog.h"

OrvoSTLExport::OrvoSTLExport() = default;

OrvoSTLExport::~OrvoSTLExport() = default;

void OrvoSTLExport::run()
{
    m_cancel.store(false);
    qCWarning(lcIo) << "STL export is not available yet;" << m_fileName << "was left untouched.";
    Q_EMIT writeFileCanceled();
}
