#pragma once

#include <QThread>
#include <QUrlQuery>

#include <atomic>

// The update check, one request per start on a thread of its own. A newer
// version is reported by updateApp (address, version); two empty texts mean
// there is none. A check that could not be made ends with updateCheckFailed.
class OrvoSoftUpdate : public QThread
{
    Q_OBJECT
public:
    OrvoSoftUpdate();
    ~OrvoSoftUpdate() override;  // aborts a running check and waits for it

    // Replaces the four items.
    void setQuery(const QString& type, const QString& system, const QString& version, const QString& region);
    QUrlQuery query() const { return m_query; }

    static constexpr int kTimeoutMs = 10000;
    void setTimeoutMs(int ms) { m_timeoutMs.store(ms); }

    // Ends a running check at once, without a signal, and waits for the thread.
    void abortCheck();

Q_SIGNALS:
    void updateApp(QString downloadAddress, QString version);
    void updateCheckFailed(QString reason);

protected:
    void run() override;

private:
    QUrlQuery m_query;
    std::atomic<int> m_timeoutMs{kTimeoutMs};
};
