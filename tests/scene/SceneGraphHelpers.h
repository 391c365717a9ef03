#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the Qt debug log while alive, with the scene's debug lines turned
// on, so tests can check diagnostics.
class DebugLogCapture
{
public:
    DebugLogCapture();
    ~DebugLogCapture();
    DebugLogCapture(const DebugLogCapture&) = delete;
    DebugLogCapture& operator=(const DebugLogCapture&) = delete;

    const QStringList& messages() const;
    int count(const QString& message) const;

private:
    QtMessageHandler m_previous;
};
