#include "app/OrvoSettingsWriter.h"

#include <QSettings>

OrvoSettingsWriter::OrvoSettingsWriter()
{
    // One thread, so that two writes of one key land in the order made.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

OrvoSettingsWriter::~OrvoSettingsWriter()
{
    m_pool.waitForDone();
}

void OrvoSettingsWriter::setValue(const QString& key, const QVariant& value)
{
    m_pool.start([key, value] {
        // Settings objects share one cache per file, so the value is seen
        // by every reader as soon as it is set; the destructor syncs.
        QSettings().setValue(key, value);
    });
}

bool OrvoSettingsWriter::waitForWrites(int msecs)
{
    return m_pool.waitForDone(msecs);
}
