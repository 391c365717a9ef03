/*
 * Captures Qt debug messages in one list shared by the process, by swapping in a message handler
 * and later putting the previous one back. Messages of other severities are dropped meanwhile.
 */
#include "SceneGraphHelpers.h"

#include <QLoggingCategory>

namespace {
// Global because Qt's message handler is a plain function without user data.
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
    // Debug lines of the scene are off unless a rule turns them on.
    QLoggingCategory::setFilterRules(QStringLiteral("kestova.scene.debug=true"));
    m_previous = qInstallMessageHandler(collect);
}

DebugLogCapture::~DebugLogCapture()
{
    qInstallMessageHandler(m_previous);
    QLoggingCategory::setFilterRules(QString());
}

const QStringList& DebugLogCapture::messages() const
{
    return g_messages;
}

int DebugLogCapture::count(const QString& message) const
{
    return int(g_messages.count(message));
}
