#pragma once

#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"
#include "slicing/SliceInfo.h"

#include <QObject>
#include <QString>
#include <QTransform>

#include <atomic>
#include <memory>
#include <thread>

class OrvoDefaltProgressHandler;
class OrvoLayerImageStore;

// Writes the job panel's slicing result as a slice file. The sections are
// built on the GUI thread; rasterising, encoding and writing run on a thread
// of the export, so the GUI stays responsive. Each started export ends with
// exactly one of exportSuccessful, exportFailed or exportSliceCanceled.
class OrvoPanelSliceExport : public QObject
{
    Q_OBJECT
public:
    explicit OrvoPanelSliceExport(QObject* parent = nullptr);
    ~OrvoPanelSliceExport() override;  // cancels a running export and waits for it

    void setSliceInfo(const SliceInfo& info) { m_info = info; }
    void setPrinterProperty(const OrvoPrinterProperty& printer) { m_printer = printer; }
    void setProfile(const Profile& profile) { m_profile = profile; }
    void setTransform(const QTransform& transform) { m_transform = transform; }

    bool isExporting() const { return m_running.load(); }
    // Any thread; the export ends with exportSliceCanceled.
    void cancelExport();

    static constexpr int kImageThreads = 5;

public Q_SLOTS:
    void startExport(QString saveFile);
    void retranslateText();

Q_SIGNALS:
    void savePreviewImage(QString path);
    void exportFailed();
    void exportSuccessful(QString path);
    void exportSliceCanceled();

private:
    enum class Outcome { Written, Failed, Canceled };
    void finish(Outcome outcome, const QString& error);
    void join();
    static Outcome writeLayers(const SliceInfo& info, const OrvoPrinterProperty& printer, const Profile& profile,
                               const QString& path, OrvoLayerImageStore& store, OrvoDefaltProgressHandler& progress,
                               const std::atomic<bool>& cancel, QString& error);

    SliceInfo m_info;
    OrvoPrinterProperty m_printer;
    Profile m_profile;
    QTransform m_transform;
    QString m_title;
    QString m_path;
    std::unique_ptr<OrvoDefaltProgressHandler> m_progress;
    std::unique_ptr<OrvoLayerImageStore> m_store;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
};
