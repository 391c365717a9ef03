#include "SceneGraphHelpers.h"

namespace {
QStringList g_messages;

void collect(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg)
        g_messages.append(message);
}
}  // namespace

DebugLogCapture::DebugLogCapture()
{
    g_messages.clear();
    m_previous = qInstallMessageHandler(collect);
}

DebugLogCapture::~DebugLogCapture()
{
    qInstallMessageHandler(m_previous);
}

const QStringList& DebugLogCapture::messages() const
{
    return g_messages;
}

int DebugLogCapture::count(const QString& message) const
{
    return int(g_messages.count(message));
}
