#pragma once

#include <QString>
#include <QThreadPool>
#include <QVariant>

// Writes settings on a thread of its own. Each write ends in a sync of the
// settings file, which takes its lock file and flushes both to disk: on a
// busy disk that blocks for a few hundred milliseconds, too long for the GUI
// thread. Writes land in the order they were handed over, and the writer
// waits for all of them when it is destroyed, so a clean exit loses none.
class OrvoSettingsWriter
{
public:
    OrvoSettingsWriter();
    ~OrvoSettingsWriter();
    OrvoSettingsWriter(const OrvoSettingsWriter&) = delete;
    OrvoSettingsWriter& operator=(const OrvoSettingsWriter&) = delete;

    void setValue(const QString& key, const QVariant& value);
    // True when every write handed over so far is on disk within msecs.
    bool waitForWrites(int msecs = -1);

private:
    QThreadPool m_pool;
};
