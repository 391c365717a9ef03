#pragma once

#include "core/OrvoLayerImageStore.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"
#include "slicing/OrvoSliceFileWriter.h"
#include "slicing/OrvoSliceJobText.h"
#include "slicing/SliceInfo.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QThread>
#include <QTransform>
#include <QVector>

#include <vector>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class OrvoDefaltProgressHandler;
class OrvoImageSave;
class OrvoWorkFolder;

// Turns one slicing result into a slice file. The owner sets the inputs and
// calls startExport; the sections are built on the caller's (GUI) thread
// over short turns of its event loop, the layers are rasterised on the five
// threads the export keeps for its whole life, and the file is written on a
// thread of its own. Results and error boxes come on the caller's thread.
//
// Every export owns its image store and a working folder, which is removed
// when the export ends. Completions are counted per export: a worker of a
// cancelled export never counts towards the next one.
class OrvoExportSlice : public QObject
{
    Q_OBJECT
public:
    enum WorkStatus { Cancelled = 2 };
    static constexpr int ThreadCount = 5;

    explicit OrvoExportSlice(QObject* parent = nullptr);
    ~OrvoExportSlice() override;

    // Inputs of the next export; a running one keeps those it started with.
    void setSliceInfo(const SliceInfo& info) { m_next.info = info; }
    void setPrinter(const OrvoPrinterProperty& printer) { m_next.printer = printer; }
    void setProfile(const Profile& profile) { m_next.profile = profile; }
    // Contour millimetres to image pixels; without one the printer's own.
    void setTransform(const QTransform& transform) { m_next.transform = transform; }

    // Stops the running export within one layer; emits no result signal.
    void cancelExport();
    bool isExporting() const { return m_running; }

    // Raster threads of the next exports (five unless set; at least one).
    void setRasterThreadCount(int threads);
    int rasterThreadCount() const { return int(m_threads.size()); }

    // (first, last) per worker: one worker for up to 10 layers, else one per thread.
    static QList<QPair<int, int>> layerRanges(int layers, int threads = ThreadCount);

    // Called with every progress value the export reports (any thread).
    using ProgressObserver = std::function<void(float)>;
    void setProgressObserver(ProgressObserver observer) { m_observer = std::move(observer); }

public Q_SLOTS:
    void startExport(QString saveFile);
    // Counts one worker completion; the last one writes the file.
    void startPackage();
    void retranslateText();

Q_SIGNALS:
    void savePreviewImage(QString path);
    void compressFinished(QString path);
    void exportFailed();
    void exportSuccessful(QString path);
    void exportSliceCanceled();

private:
    static constexpr qint64 kSectionTurnMs = 8;
    static constexpr int kLayersPerClockRead = 8;
    void startSectionBuild();
    void scheduleSectionTurn();
    void buildJobGcode(quint64 exportId);
    void sectionsBuilt();
    void buildTaskXml();
    void takePreview();
    void startImageWorkers();
    void startWriter();
    void writerCompleted(quint64 exportId, OrvoSliceFileWriter::Result result, const QString& reason);
    void joinWriter();
    void workerCompleted(quint64 exportId, bool ok, const QString& reason);
    void fail(const QString& message);
    void finish();
    void report(float value);
    void stopThreads();
    bool makeWorkFolder(QString* error);
    void removeWorkFolder();

    QString m_title;
    struct Inputs
    {
        SliceInfo info;
        OrvoPrinterProperty printer;
        Profile profile;
        std::optional<QTransform> transform;
    };
    Inputs m_next;
    Inputs m_run;
    OrvoSliceJobText::GcodeBuild m_gcode;
    ProgressObserver m_observer;

    std::unique_ptr<OrvoDefaltProgressHandler> m_handler;
    std::vector<std::unique_ptr<QThread>> m_threads;
    // Owns m_store while it runs.
    std::unique_ptr<QThread> m_writeThread;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    OrvoLayerImageStore m_store;
    quint64 m_exportId = 0;
    int m_workerCount = 0;
    int m_finished = 0;
    bool m_workerFailed = false;
    QString m_workerError;
    bool m_running = false;

    QString m_SavePath;
    std::unique_ptr<OrvoWorkFolder> m_workFolder;
    QString m_workDir;
    QVector<quint16> m_taskUnits;
    QVector<quint16> m_gcodeUnits;
};
