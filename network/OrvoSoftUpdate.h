#pragma once

#include <QThread>
#include <QUrlQuery>

// The update check, one request per start on a thread of its own. No update
// service is configured, so a run ends as a failed request: it emits nothing.
class OrvoSoftUpdate : public QThread
{
    Q_OBJECT
public:
    OrvoSoftUpdate();
    ~OrvoSoftUpdate() override;

    // Every call adds the four items again.
    void setQuery(const QString& type, const QString& system, const QString& version, const QString& region);
    QUrlQuery query() const { return m_query; }

Q_SIGNALS:
    void updateApp(QString downloadAddress, QString version);

protected:
    void run() override;

private:
    QUrlQuery m_query;
};
