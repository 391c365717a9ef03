#pragma once

#include "io/OrvoSceneWriteInfo.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"

#include <QObject>

#include <atomic>

// The project writer on the worker thread. Until the project format is
// written, a request leaves the target untouched and ends as failed, so no
// caller takes the scene for saved.
class OrvoSceneExporter : public QObject
{
    Q_OBJECT
public:
    enum WriterStatus { Cancelled = 0 };

    explicit OrvoSceneExporter(QObject* parent = nullptr);
    ~OrvoSceneExporter() override;

    // Called from the GUI thread while a write may run.
    void cancel() { m_cancel.store(true); }

Q_SIGNALS:
    void writeFileFinished();
    void writeFileFailed();

public Q_SLOTS:
    void onWriteSceneFile(OrvoDB::OrvoSceneWriteInfo info);
    void setProfile(Profile profile) { m_profile = profile; }
    void setPrinterProperty(OrvoPrinterProperty property) { m_printer = property; }

private:
    Profile m_profile;
    OrvoPrinterProperty m_printer;
    std::atomic<bool> m_cancel{false};
};
