#pragma once

#include <QString>
#include <QThread>

#include <atomic>

class OrvoModelInstanceManager;
class OrvoSupportManager;

// Binary STL export of the selection, one run per start on a thread of its
// own. Until the facet writer exists a run leaves the file alone and ends
// as cancelled.
class OrvoSTLExport : public QThread
{
    Q_OBJECT
public:
    OrvoSTLExport();
    ~OrvoSTLExport() override;

    void setInstanceManager(OrvoModelInstanceManager* manager) { m_instanceManager = manager; }
    void setSupportManager(OrvoSupportManager* manager) { m_supportManager = manager; }
    void setFileName(QString fileName) { m_fileName = fileName; }
    QString fileName() const { return m_fileName; }
    // Called from the GUI thread.
    void cancel() { m_cancel.store(true); }

Q_SIGNALS:
    void writeFileFinished();
    void writeFileCanceled();

protected:
    void run() override;

private:
    OrvoModelInstanceManager* m_instanceManager = nullptr;
    OrvoSupportManager* m_supportManager = nullptr;
    QString m_fileName;
    std::atomic<bool> m_cancel{false};
};
