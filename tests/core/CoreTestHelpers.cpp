/*
 * Installs a static function as Qt's message handler and finds the current capture through a
 * static pointer, as the handler carries no object. The mutex lets threads log while a test reads.
 */
#include "CoreTestHelpers.h"

#include <QMutexLocker>

LogCapture* LogCapture::s_active = nullptr;

LogCapture::LogCapture()
{
    s_active = this;
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    s_active = nullptr;
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

int LogCapture::count(const QString& line) const
{
    return lines().count(line);
}

void LogCapture::handler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (!s_active)
        return;
    QMutexLocker lock(&s_active->m_mutex);
    s_active->m_lines.append(message);
}
